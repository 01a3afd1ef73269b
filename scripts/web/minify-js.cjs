// Minifies the page's script in place with Debian's terser (package node-terser):
// local names shortened and dead code dropped, a few per cent of the download. The
// first line marks a file already done, so a build that did not relink leaves it.
// Usage: node scripts/web/minify-js.cjs FILE.js
'use strict';
const fs = require('fs');
const terser = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');

const MARK = '// minified by terser\n';

async function main(file) {
  const code = fs.readFileSync(file, 'utf8');
  if (code.startsWith(MARK)) return;
  // Property names stay (the page reaches the game's objects by them); so do top-level names.
  const result = await terser.minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true });
  fs.writeFileSync(`${file}.new`, MARK + result.code);
  fs.renameSync(`${file}.new`, file);
}

main(process.argv[2]).catch((error) => {
  console.error(`minify-js: ${error.message || error}`);
  process.exit(1);
});
