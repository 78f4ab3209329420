// The manual's pages: /manual/LANG/NAME.md shows the Markdown of docs/LANG/NAME.md (served at
// /manual/raw/LANG/NAME.md), the same text a reader of the repository sees. Links between
// chapters and to the figures are relative and work unchanged.
import { marked } from '/vendor/marked.esm.js';

// the chapters in the bar, in this order; their titles are the tables' web.manual.chapter.NAME
const CHAPTERS = ['index', 'plant', 'panels', 'loops', 'instructor', 'engineer', 'catalogue'];

// The page's words from the program's tables (web.manual.*), in this page's language.
let texts = { es: {}, en: {} };
async function loadTexts() {
  const token = new URLSearchParams(window.location.search).get('token');
  const res = await fetch('/api/texts', { headers: token ? { 'X-Calda-Token': token } : {}, cache: 'no-store' });
  if (res.ok) texts = await res.json();
}
const say = key => texts[lang]?.[key] ?? texts.es?.[key] ?? key;

// where we are: /manual, /manual/LANG/, /manual/LANG/NAME.md
const m = location.pathname.match(/^\/manual\/(es|en)\/([^/]*)$/);
if (!m) location.replace('/manual/es/' + location.hash);
const lang = m ? m[1] : 'es';
const name = m && m[2] ? m[2] : 'index.md';
document.documentElement.lang = lang;

// headings get the ids a repository host gives them, so that links to a heading work in both
const slug = text => text.toLowerCase().trim().replace(/<[^>]+>/g, '').replace(/[^\p{L}\p{N}\s_-]/gu, '')
  .replace(/\s/g, '-');
marked.use({
  renderer: {
    heading({ tokens, depth, text }) {
      return `<h${depth} id="${slug(text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
    },
  },
});

function chapters() {
  const nav = document.getElementById('manual-chapters');
  for (const chapter of CHAPTERS) {
    const file = `${chapter}.md`;
    const a = document.createElement('a');
    a.href = `/manual/${lang}/${file}`;
    a.textContent = say(`web.manual.chapter.${chapter}`);
    if (file === name) a.setAttribute('aria-current', 'page');
    nav.append(a);
  }
  const other = lang === 'es' ? 'en' : 'es';
  const link = document.getElementById('manual-lang');
  link.href = `/manual/${other}/${name}${location.hash}`;
  link.textContent = say('web.manual.other_language');
  link.title = say('web.manual.other_language_title');
  document.getElementById('manual-home').title = say('web.manual.simulator');
}

async function show() {
  const page = document.getElementById('manual-page');
  const res = await fetch(`/manual/raw/${lang}/${name}`);
  if (!res.ok) {
    page.innerHTML = '<p class="manual-missing"></p>';
    page.firstChild.textContent = say('web.manual.missing');
    return;
  }
  page.innerHTML = marked.parse(await res.text());
  const h1 = page.querySelector('h1');
  if (h1) document.title = `${h1.textContent} — Calda`;
  if (location.hash) {
    const target = document.getElementById(decodeURIComponent(location.hash.slice(1)));
    if (target) target.scrollIntoView();
  }
}

if (m) {
  loadTexts().then(() => {
    chapters();
    show();
  });
}
