// The lint's own rules, held by what they must refuse: each snippet linted
// as a file at its place in the tree (eslint.config.mjs) must fail with
// the rule named, and the same place's plain code pass.  tests/lint.sh
// runs it.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {ESLint} from 'eslint';

const top = fileURLToPath(new URL('..', import.meta.url));
const eslint = new ESLint({cwd: top});

// The rules (or "parse" for a parse error) that code breaks at path.
async function broken(path, code) {
  const [result] = await eslint.lintText(code, {filePath: `${top}/${path}`});
  return result.messages.map((message) => (message.fatal ? 'parse' : message.ruleId));
}

test('what each place refuses', async () => {
  const cases = [
    // The loader runs in browsers too old for the page: ES5 alone.
    ['web/page/load.js', 'const a = 1;\ndocument.title = a;\n', 'parse'],
    ['web/page/load.js', 'document.title = [1].map((n) => n);\n', 'parse'],
    ['web/page/load.js', 'var s = `x`;\ndocument.title = s;\n', 'parse'],
    // common/ runs without a page and imports only its own modules.
    ['web/page/common/sheet/probe.js', 'export const t = globalThis.document.title;\n', 'no-restricted-globals'],
    ['web/page/common/sheet/probe.js', 'export const t = document.title;\n', 'no-undef'],
    ['web/page/common/sheet/probe.js', "import {phase} from '../../state.js';\nexport const p = phase;\n",
      'no-restricted-imports'],
    ['web/page/common/probe.js', "export {route} from '../router.js';\n", 'no-restricted-imports'],
    ['web/page/common/try/probe.js', "import 'puppeteer-core';\n", 'no-restricted-imports'],
    // Every module: const or let, strict comparisons, the page's floor
    // (ES2020 and its built-ins).
    ['web/page/try/probe.js', 'export let a = 1;\nvar b = 2;\nexport {b};\n', 'no-var'],
    ['web/page/try/probe.js', 'let a = 1;\nexport {a};\n', 'prefer-const'],
    ['web/page/common/try/probe.js', 'export const same = (a, b) => a == b;\n', 'eqeqeq'],
    ['web/page/common/try/probe.js', 'export const last = (list) => list.at(-1);\n', 'es-x/no-array-prototype-at'],
    ['web/page/view/probe.js', 'export const own = (o) => Object.hasOwn(o, "x");\n', 'es-x/no-object-hasown'],
    ['web/page/view/probe.js', 'export const f = (o) => {\n  o.x ??= 1;\n};\n', 'parse'],
    // The floors of web/page: a folder imports only the floors below it
    // (and its own), a file not given a floor is refused, and no import
    // makes a cycle, within a folder too.
    ['web/page/try/probe.js', "import {open} from '../class/teach.js';\nexport const o = open;\n", 'page/floors'],
    ['web/page/view/probe.js', "import {leave} from '../try/set.js';\nexport const l = leave;\n", 'page/floors'],
    ['web/page/state.js', "export {again} from './view/run-end.js';\n", 'page/floors'],
    ['web/page/probe.js', 'export const p = 1;\n', 'page/floors'],
    ['web/page/view/rows.js', "import './earlier.js';\n", 'page/no-cycle'],
    ['web/page/common/try/words.js', "export {judge} from './judge.js';\n", 'page/no-cycle'],
    // The page's state is written by state.js alone, and read back by
    // nothing, not even by it.
    ['web/page/try/probe.js', "document.body.dataset.state = 'try';\n", 'no-restricted-syntax'],
    ['web/page/view/probe.js', 'export const s = () => document.body.dataset.exitStatus;\n', 'no-restricted-syntax'],
    ['web/page/state.js', 'export const s = () => document.body.dataset.state;\n', 'no-restricted-syntax'],
    // The address is read by router.js alone, frame timing is frames.js's,
    // and the page's fixed elements are found through elements.js.
    ['web/page/class/probe.js', 'export const h = () => location.href;\n', 'no-restricted-globals'],
    ['web/page/class/probe.js', 'export const h = () => window.location.hash;\n', 'no-restricted-properties'],
    ['web/page/view/probe.js', 'requestAnimationFrame(() => undefined);\n', 'no-restricted-globals'],
    ['web/page/try/probe.js', 'window.requestAnimationFrame(() => undefined);\n', 'no-restricted-properties'],
    ['web/page/view/probe.js', "export const e = document.getElementById('line');\n", 'no-restricted-properties'],
  ];
  for (const [path, code, rule] of cases) {
    assert.ok((await broken(path, code)).includes(rule), `${path}: ${JSON.stringify(code)} passes ${rule}`);
  }
  const plain = [
    ['web/page/load.js', 'var a = 1;\ndocument.title = String(a);\n'],
    ['web/page/common/sheet/probe.js', "import {figure} from './figures.js';\nexport const f = (n) => figure(n ?? 0n);\n"],
    ['web/page/common/probe.js', "export {endControls} from './end-controls.js';\n"],
    ['web/page/view/probe.js', "import {figure} from '../common/sheet/figures.js';\nexport const f = [1, 2].flatMap(figure);\n"],
    ['web/page/class/probe.js', "import {leave} from '../try/set.js';\nimport {again} from '../view/run-end.js';\n" +
      'export const l = [leave, again];\n'],
    ['web/page/state.js', "document.body.dataset.state = 'try';\ndelete document.body.dataset.exitStatus;\n"],
    ['web/page/router.js', 'export const h = () => location.hash;\n'],
    ['web/page/frames.js', 'requestAnimationFrame(() => undefined);\n'],
    ['web/page/elements.js', "export const e = document.getElementById('line');\n"],
  ];
  for (const [path, code] of plain) {
    assert.deepEqual(await broken(path, code), [], `${path}: ${JSON.stringify(code)}`);
  }
});
