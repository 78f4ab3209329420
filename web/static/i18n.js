// The page's texts in the two languages it speaks: Spanish (the default, the system's own) and
// English, chosen per browser and remembered there. They are the program's own tables (lang/es.txt,
// lang/en.txt), read from the server once when the page opens: the page's texts ("web."), and the
// English of the panels' labels ("uir.") and of the catalogue's meanings ("cat."), whose Spanish
// comes with the panels and the catalogue. A text is a pattern with its arguments as placeholders,
// filled as the program fills them: {1}, {2:.1f}, {3:d}, {1:g}, {{ and }} for the braces.

const STORE = 'calda.idioma';
const LANGS = ['es', 'en'];

function stored() {
  try {
    const v = localStorage.getItem(STORE);
    return LANGS.includes(v) ? v : 'es';
  } catch {
    return 'es';  // storage off: the default
  }
}

let current = stored();
let tables = { es: {}, en: {} };
document.documentElement.lang = current;

// 'es' or 'en'
export function lang() {
  return current;
}

// Another language for this browser: the page opens again in it.
export function setLang(l) {
  if (!LANGS.includes(l) || l === current) return;
  try { localStorage.setItem(STORE, l); } catch { /* storage off: this time only */ }
  window.location.reload();
}

// Reads the tables from the server (with the page's access key, if it has one); rejects when the
// server does not answer.
export async function loadTexts() {
  const token = new URLSearchParams(window.location.search).get('token');
  const res = await fetch('/api/texts', { headers: token ? { 'X-Calda-Token': token } : {}, cache: 'no-store' });
  if (!res.ok) throw new Error(String(res.status));
  const data = await res.json();
  tables = { es: data.es || {}, en: data.en || {} };
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  for (const el of document.querySelectorAll('[data-t-title]')) el.title = t(el.dataset.tTitle);
  for (const el of document.querySelectorAll('[data-t-label]')) el.setAttribute('aria-label', t(el.dataset.tLabel));
}

// ---- filling a pattern ------------------------------------------------------------------------

// A conversion: up to four flags, a width of up to three digits, a precision of up to two, and one
// of d f g e E s (or none).
const SPEC = /^([-+ #0]{0,4})(\d{0,3})(?:\.(\d{1,2}))?([dfgeEs]?)$/;

// The exact decimal digits of a finite a >= 0 and where its point goes: 2.25 -> ['0225', 2] (every
// double's expansion fits in toFixed's hundred decimals down to about 1e-70; from 1e21 on a double
// is an integer, which BigInt writes exactly).
function exactDigits(a) {
  if (a >= 1e21) {
    const s = BigInt(a).toString();
    return [s, s.length];
  }
  const [i, f] = a.toFixed(100).split('.');
  return [i + f, i.length];
}

// The digits rounded to their first `keep` (to the nearest, a tie to the even one, as C rounds):
// [digits, point], one digit longer when the rounding carried into a new one (9.96 -> 10.0).
function roundDigits([digits, point], keep) {
  if (keep < 0) return ['0', point];
  const kept = digits.slice(0, keep).padEnd(keep, '0');
  const rest = digits.slice(keep);
  const half = rest[0] === '5' && /^5?0*$/.test(rest);
  const up = rest[0] > '5' || (rest[0] === '5' && !half) || (half && keep > 0 && Number(kept[keep - 1]) % 2 === 1);
  if (!up) return [kept || '0', point];
  const n = (BigInt(kept || '0') + 1n).toString().padStart(keep, '0');
  return n.length > keep ? [n, point + 1] : [n, point];
}

function fixed(a, p) {
  const [d, point] = roundDigits(exactDigits(a), exactDigits(a)[1] + p);
  const whole = d.slice(0, point).replace(/^0+(?=\d)/, '') || '0';
  return p > 0 ? `${whole}.${d.slice(point, point + p).padEnd(p, '0')}` : whole;
}

// [mantissa digits (p + 1 of them), exponent] of a > 0
function scientific(a, p) {
  const exact = exactDigits(a);
  const first = exact[0].search(/[1-9]/);
  let [d, point] = roundDigits(exact, first + p + 1);
  const lead = d.search(/[1-9]/);
  return [d.slice(lead, lead + p + 1).padEnd(p + 1, '0'), point - lead - 1];
}

function exponential(a, p, alt = false) {
  const [m, e] = a === 0 ? ['0'.repeat(p + 1), 0] : scientific(a, p);
  const exp = `e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  return (p > 0 ? `${m[0]}.${m.slice(1)}` : m[0] + (alt ? '.' : '')) + exp;
}

// C's %g: `precision` significant digits, fixed or exponential by the exponent, without trailing
// zeros (unless #).
function general(a, precision, alt) {
  const p = precision === 0 ? 1 : precision;
  const x = a === 0 ? 0 : scientific(a, p - 1)[1];
  const text = x < -4 || x >= p ? exponential(a, p - 1, alt) : fixed(a, p - 1 - x) + (alt && p - 1 - x === 0 ? '.' : '');
  if (alt) return text;
  const [m, e = ''] = text.split(/(?=e)/);
  return (m.includes('.') ? m.replace(/\.?0+$/, '') : m) + e;
}

// A number as printf writes it with `spec` ("" when none: an integer as %d, anything else as %g).
function formatNumber(v, spec) {
  const m = SPEC.exec(spec);
  if (!m) return String(v);
  const [, flags, width, prec, conv] = m;
  const integer = conv === 'd' || (conv === '' && Number.isInteger(v) && Math.abs(v) < 2 ** 53);
  const precision = prec === undefined ? null : Number(prec);
  let negative;
  let body;
  if (!Number.isFinite(v)) {
    negative = v < 0;
    body = Number.isNaN(v) ? 'nan' : 'inf';
  } else if (integer) {
    const n = Math.trunc(v);  // as C converts a real to an integer
    negative = n < 0;
    body = BigInt(Math.abs(n)).toString();  // every digit, as C writes it
    if (precision !== null) body = body.padStart(precision, '0');
  } else {
    negative = v < 0 || Object.is(v, -0);
    const a = Math.abs(v);
    const c = conv === '' || conv === 's' ? 'g' : conv;
    const p = precision === null ? 6 : precision;
    if (c === 'f') body = fixed(a, p) + (flags.includes('#') && p === 0 ? '.' : '');
    else if (c === 'g') body = general(a, p, flags.includes('#'));
    else body = exponential(a, p, flags.includes('#'));
    if (c === 'E') body = body.toUpperCase();
  }
  const sign = negative ? '-' : flags.includes('+') ? '+' : flags.includes(' ') ? ' ' : '';
  const pad = Math.max(0, Number(width || 0) - sign.length - body.length);
  if (flags.includes('-')) return sign + body + ' '.repeat(pad);
  if (flags.includes('0') && Number.isFinite(v)) return sign + '0'.repeat(pad) + body;
  return ' '.repeat(pad) + sign + body;
}

// The pattern with its placeholders filled from `args` (texts as they are, numbers with their
// conversion); a placeholder without its argument, or one that is not sound, is left as it stands.
export function fill(pattern, args = []) {
  let out = '';
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if ((c === '{' || c === '}') && pattern[i + 1] === c) {
      out += c;
      i++;
      continue;
    }
    if (c === '{') {
      const close = pattern.indexOf('}', i);
      const body = close < 0 ? '' : pattern.slice(i + 1, close);
      const m = /^([1-9])(?::(.+))?$/.exec(body);
      if (m && Number(m[1]) <= args.length && (m[2] === undefined || SPEC.test(m[2]))) {
        const a = args[Number(m[1]) - 1];
        out += typeof a === 'number' ? formatNumber(a, m[2] || '') : String(a ?? '');
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// ---- the page's texts -------------------------------------------------------------------------

// The text `key` in the page's language with its arguments; the Spanish where the English table
// lacks it, the key itself where both do.
export function t(key, ...args) {
  const pattern = tables[current][key] ?? tables.es[key];
  return pattern === undefined ? key : fill(pattern, args);
}

// A text the server sent in both languages: obj[field] in Spanish, obj[field + '_en'] in English
// where it differs.
export function pick(obj, field) {
  if (!obj) return undefined;
  const en = obj[field + '_en'];
  return current === 'en' && typeof en === 'string' ? en : obj[field];
}

// A text whose Spanish comes from elsewhere (the resource file, the catalogue), in the page's
// language: in English the table's entry `key` ("uir.…", "cat.…") when there is one.
export function english(key, spanish) {
  if (current !== 'en') return spanish;
  const pattern = tables.en[key];
  return pattern === undefined ? spanish : fill(pattern);
}

// The panels and the menu as the page shows them: in English the labels, captions, units, titles,
// selector items, traces and menu names the English table has, the resource file's elsewhere. The
// resource file's own words stay beside them (ctl.es, item.menuEs), for what the page recognises a
// control by (a BACK button, a MAN | AUTO switch).
export function localize(ui) {
  for (const p of ui.panels || []) {
    p.title = english(`uir.${p.name}.title`, p.title);
    for (const c of p.controls || []) {
      c.es = { label: c.label, text: c.text, unit: c.unit };
      const at = `uir.${p.name}.${c.id}.`;
      c.label = english(at + 'label', c.label);
      c.text = english(at + 'text', c.text);
      c.unit = english(at + 'unit', c.unit);
      (c.items || []).forEach((it, i) => { it.label = english(`${at}item.${i + 1}`, it.label); });
      if (Array.isArray(c.traceNames)) c.traceNames = c.traceNames.map((n, i) => english(`${at}trace.${i + 1}`, n));
      if (c.reference !== undefined) c.reference = pick(c, 'reference');
    }
  }
  for (const m of ui.menu || []) {
    m.menuEs = m.menu;
    m.label = english(`uir.menu.${m.id}.label`, m.label);
    m.menu = english(`uir.menu.${m.id}.menu`, m.menu);
  }
  return ui;
}

// The switch of the top bar: ES | EN, the page's language marked.
export function languageSwitch() {
  const box = document.createElement('div');
  box.className = 'lang-switch';
  box.id = 'lang-switch';
  box.setAttribute('role', 'group');
  box.title = t('web.lang.title');
  box.setAttribute('aria-label', t('web.lang.title'));
  LANGS.forEach((l, i) => {
    if (i) box.append(Object.assign(document.createElement('span'), { className: 'ls-sep', textContent: '|' }));
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'ls-btn';
    b.dataset.lang = l;
    b.textContent = l.toUpperCase();
    b.setAttribute('aria-pressed', String(l === current));
    b.lang = l;
    b.title = t('web.lang.' + l);
    b.addEventListener('click', () => setLang(l));
    box.append(b);
  });
  return box;
}
