// Bundles the page's modules for inline.py: the entry module (argument 1)
// and everything it imports, in the order the imports give, as one
// strict-mode script that defines nothing outside itself (an IIFE),
// written to standard output.  The pinned esbuild (package-lock.json)
// gives the same bytes for the same input; terser minifies it after.
'use strict';
const esbuild = require('esbuild');

async function main(entry) {
  const result = await esbuild.build({
    entryPoints: [entry],
    bundle: true,
    format: 'iife',
    // Modules are strict; the one script they become is made so too.
    banner: {js: "'use strict';"},
    target: 'es2020',
    charset: 'utf8',
    legalComments: 'none',
    // The page's own packages (qrcode-generator) come from where the
    // build's tools do, NODE_PATH: the tree being built may be a copy
    // with no node_modules of its own (packaging/release.sh).
    nodePaths: (process.env.NODE_PATH ?? '').split(':').filter((each) => each !== ''),
    write: false,
    logLevel: 'silent',
  });
  process.stdout.write(result.outputFiles[0].text);
}

if (process.argv.length !== 3) {
  process.stderr.write('usage: bundle.cjs ENTRY.js\n');
  process.exit(2);
}
main(process.argv[2]).catch((error) => {
  process.stderr.write(`bundle.cjs: ${error.message}\n`);
  process.exit(1);
});
