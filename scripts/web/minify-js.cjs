// Minifies the page's scripts in place with Debian's terser (package node-terser):
// local names shortened and dead code dropped, a few per cent of the download. A
// .js file is minified whole (its first line then marks it done, so a build that did
// not relink leaves it); an .html file has each of its inline scripts minified, its
// style and markup compacted.
// Property names stay: the page reaches the game's objects by them. In the game's
// script (one file, all its own) the top-level names are shortened too and the
// runtime's functions nothing calls are dropped; only Module, which the page sets
// before it and the packages' loaders read after it, keeps its name. The page's inline
// scripts keep their top-level names (they share them with each other).
// Usage: node scripts/web/minify-js.cjs FILE.js|FILE.html
'use strict';
const fs = require('fs');
const terser = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');
const acorn = require('/usr/share/nodejs/acorn/dist/acorn.js');
const walk = require('/usr/share/nodejs/acorn-walk/dist/walk.js');

const MARK = '// minified by terser\n';
const OPTIONS = { ecma: 2020, compress: { passes: 2 }, mangle: true };
const WHOLE_SCRIPT = { ecma: 2020, toplevel: true, compress: { passes: 3 },
                       mangle: { reserved: ['Module'] } };

async function minified(code, options = OPTIONS) {
  return (await terser.minify(code, options)).code;
}

// The runtime's objects of functions (the file system, its parts, WebGL's and the
// events' state) come whole, whatever the game calls of them. None of them is ever
// walked through or indexed by a computed name, so a member whose name appears
// nowhere else in the script (as a property or a string) is never reached: it goes,
// and again while that leaves others unnamed.
const RUNTIME_OBJECTS = ['FS', 'MEMFS', 'TTY', 'PATH', 'PATH_FS', 'SYSCALLS', 'GL', 'JSEvents'];

function namesUsed(tree) {
  const used = new Set();
  walk.full(tree, (node) => {
    if (node.type === 'MemberExpression' && !node.computed) used.add(node.property.name);
    else if (node.type === 'Literal' && typeof node.value === 'string') used.add(node.value);
  });
  return used;
}

function unreachedMembers(code) {
  const tree = acorn.parse(code, { ecmaVersion: 2022 });
  const used = namesUsed(tree);
  const cuts = [];
  walk.simple(tree, {
    VariableDeclarator(node) {
      if (!RUNTIME_OBJECTS.includes(node.id.name) || !node.init || node.init.type !== 'ObjectExpression') return;
      for (const member of node.init.properties) {
        if (member.type !== 'Property' || member.computed) continue;
        const name = member.key.type === 'Identifier' ? member.key.name : String(member.key.value);
        if (!used.has(name)) cuts.push([member.start, code[member.end] === ',' ? member.end + 1 : member.end]);
      }
    },
  });
  return cuts;
}

function withoutUnreachedMembers(code) {
  for (let cuts = unreachedMembers(code); cuts.length > 0; cuts = unreachedMembers(code)) {
    for (const [start, end] of cuts.sort((a, b) => b[0] - a[0])) code = code.slice(0, start) + code.slice(end);
  }
  return code;
}

// The page's style without its comments and spaces.
function compactCss(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/\s*([{};:,>])\s*/g, '$1').replace(/;}/g, '}').trim();
}

// The page's markup without comments, the spaces between its tags and runs of spaces
// (no element of the page shows a space of its own between tags).
function compactMarkup(html) {
  return html.replace(/<style>([\s\S]*?)<\/style>/g, (_, css) => `<style>${compactCss(css)}</style>`)
    .replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').replace(/\s+/g, ' ');
}

async function minifyHtml(text) {
  const parts = text.split(/(<script>[\s\S]*?<\/script>)/);
  for (let i = 0; i < parts.length; i += 2) parts[i] = compactMarkup(parts[i]);
  for (let i = 1; i < parts.length; i += 2) {
    parts[i] = `<script>${await minified(parts[i].slice('<script>'.length, -'</script>'.length))}</script>`;
  }
  return parts.join('').trim();
}

async function main(file) {
  const text = fs.readFileSync(file, 'utf8');
  let out;
  if (file.endsWith('.html')) out = await minifyHtml(text);
  else if (text.startsWith(MARK)) return;
  else out = MARK + (await minified(withoutUnreachedMembers(text), WHOLE_SCRIPT));
  if (out === text) return;
  fs.writeFileSync(`${file}.new`, out);
  fs.renameSync(`${file}.new`, file);
}

main(process.argv[2]).catch((error) => {
  console.error(`minify-js: ${error.message || error}`);
  process.exit(1);
});
