// The one helper every part of the page builds its elements with.

// An element of `tag` with class `cls` (if any) and text `text` (if any).
export function h(tag, cls, text) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined && text !== null) el.textContent = text;
  return el;
}
