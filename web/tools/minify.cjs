// Minifies the page's scripts for inline.py: reads a JSON array of
// scripts on standard input, each {code, ecma} (ecma: the newest edition
// of JavaScript that the output may use), and writes the array of their
// minified texts.
// The page's script is one function (web/tools/bundle.cjs), whose names
// terser shortens; a name that the loader shares with it is a global of
// the window, which terser leaves as it is (no top-level mangling).  The
// pinned terser (package-lock.json) gives the same bytes for the same input.
'use strict';
const {minify} = require('terser');

async function main() {
  const chunks = [];
  for await (const chunk of process.stdin) {
    chunks.push(chunk);
  }
  const scripts = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  const out = [];
  for (const {code, ecma} of scripts) {
    const result = await minify(code, {ecma, compress: {passes: 2}, mangle: true, format: {comments: false}});
    out.push(result.code);
  }
  process.stdout.write(JSON.stringify(out));
}

main().catch((error) => {
  process.stderr.write(`minify.cjs: ${error.message}\n`);
  process.exit(1);
});
