// Minifies the page's scripts in place with Debian's terser (package node-terser):
// local names shortened and dead code dropped, a few per cent of the download. A
// .js file is minified whole (its first line then marks it done, so a build that did
// not relink leaves it); an .html file has each of its inline scripts minified.
// Property names stay: the page reaches the game's objects by them. In the game's
// script (one file, all its own) the top-level names are shortened too and the
// runtime's functions nothing calls are dropped; only Module, which the page sets
// before it and the packages' loaders read after it, keeps its name. The page's inline
// scripts keep their top-level names (they share them with each other).
// Usage: node scripts/web/minify-js.cjs FILE.js|FILE.html
'use strict';
const fs = require('fs');
const terser = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');

const MARK = '// minified by terser\n';
const OPTIONS = { ecma: 2020, compress: { passes: 2 }, mangle: true };
const WHOLE_SCRIPT = { ecma: 2020, toplevel: true, compress: { passes: 3 },
                       mangle: { reserved: ['Module'] } };

async function minified(code, options = OPTIONS) {
  return (await terser.minify(code, options)).code;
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
  else out = MARK + (await minified(text, WHOLE_SCRIPT));
  if (out === text) return;
  fs.writeFileSync(`${file}.new`, out);
  fs.renameSync(`${file}.new`, file);
}

main(process.argv[2]).catch((error) => {
  console.error(`minify-js: ${error.message || error}`);
  process.exit(1);
});
