// The manual's pages: /manual/LANG/NAME.md shows the Markdown of docs/LANG/NAME.md (served at
// /manual/raw/LANG/NAME.md), the same text a reader of the repository sees. Links between
// chapters and to the figures are relative and work unchanged.
import { marked } from '/vendor/marked.esm.js';

const CHAPTERS = {
  es: [['index.md', 'Inicio'], ['plant.md', 'La planta'], ['panels.md', 'Los paneles'], ['loops.md', 'Los lazos'],
    ['instructor.md', 'Guía del instructor'], ['engineer.md', 'Guía del ingeniero'], ['catalogue.md', 'Catálogo']],
  en: [['index.md', 'Home'], ['plant.md', 'The plant'], ['panels.md', 'The panels'], ['loops.md', 'The loops'],
    ['instructor.md', "Instructor's guide"], ['engineer.md', "Engineer's guide"], ['catalogue.md', 'Catalogue']],
};
const SAYS = {
  es: { other: 'English', otherTitle: 'Read this page in English', missing: 'Esta página del manual no existe.',
    simulator: 'Volver al simulador' },
  en: { other: 'Español', otherTitle: 'Leer esta página en español', missing: 'This page of the manual does not exist.',
    simulator: 'Back to the simulator' },
};

// where we are: /manual, /manual/LANG/, /manual/LANG/NAME.md
const m = location.pathname.match(/^\/manual\/(es|en)\/([^/]*)$/);
if (!m) location.replace('/manual/es/' + location.hash);
const lang = m ? m[1] : 'es';
const name = m && m[2] ? m[2] : 'index.md';
const says = SAYS[lang];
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
  for (const [file, title] of CHAPTERS[lang]) {
    const a = document.createElement('a');
    a.href = `/manual/${lang}/${file}`;
    a.textContent = title;
    if (file === name) a.setAttribute('aria-current', 'page');
    nav.append(a);
  }
  const other = lang === 'es' ? 'en' : 'es';
  const link = document.getElementById('manual-lang');
  link.href = `/manual/${other}/${name}${location.hash}`;
  link.textContent = says.other;
  link.title = says.otherTitle;
  document.getElementById('manual-home').title = says.simulator;
}

async function show() {
  const page = document.getElementById('manual-page');
  const res = await fetch(`/manual/raw/${lang}/${name}`);
  if (!res.ok) {
    page.innerHTML = `<p class="manual-missing">${says.missing}</p>`;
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
  chapters();
  show();
}
