// Minifies the page's scripts in place with Debian's terser (package node-terser):
// local names shortened and dead code dropped, a few per cent of the download. A
// .js file is minified whole (its first line then marks it done, so a build that did
// not relink leaves it); an .html file has each of its inline scripts minified.
// Property names and top-level names stay: the page reaches the game's objects by them.
// Usage: node scripts/web/minify-js.cjs FILE.js|FILE.html
'use strict';
const fs = require('fs');
const terser = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');

const MARK = '// minified by terser\n';
const OPTIONS = { ecma: 2020, compress: { passes: 2 }, mangle: true };

async function minified(code) {
  return (await terser.minify(code, OPTIONS)).code;
}

async function minifyHtml(text) {
  const parts = text.split(/(<script>[\s\S]*?<\/script>)/);
  for (let i = 1; i < parts.length; i += 2) {
    parts[i] = `<script>${await minified(parts[i].slice('<script>'.length, -'</script>'.length))}</script>`;
  }
  return parts.join('');
}

async function main(file) {
  const text = fs.readFileSync(file, 'utf8');
  let out;
  if (file.endsWith('.html')) out = await minifyHtml(text);
  else if (text.startsWith(MARK)) return;
  else out = MARK + (await minified(text));
  if (out === text) return;
  fs.writeFileSync(`${file}.new`, out);
  fs.renameSync(`${file}.new`, file);
}

main(process.argv[2]).catch((error) => {
  console.error(`minify-js: ${error.message || error}`);
  process.exit(1);
});
