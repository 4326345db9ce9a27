// ESLint over the JavaScript of the page, the site, the tests' drivers, the
// benchmark and the pictures: its recommended rules, each file with the
// globals of the place where it runs (web/README.md), so that a name used
// where it does not exist is an error.  tests/lint.sh runs it.
import js from '@eslint/js';
import esX from 'eslint-plugin-es-x';
import globals from 'globals';

import pageRules from './web/tools/lint-rules.mjs';

// What load.js and emcc's runtime give the page's script, as globals of
// the window.
const pageGlobals = {modpowProgram: 'readonly', modpowCannotRun: 'readonly', createModpowSheet: 'readonly'};

// Each of the page's jobs done in one place, held here: the address read
// by router.js alone, frame timing in frames.js alone, the page's fixed
// elements found in elements.js alone, and the page's state written by
// state.js alone and never read back from the page.  own: the file whose
// job it is, which may.
const onePlace = {
  address: {globals: [{name: 'location', message: 'The page\'s address is read through router.js alone.'}],
    properties: ['window', 'document'].map((object) => ({object, property: 'location',
      message: 'The page\'s address is read through router.js alone.'}))},
  frames: {globals: [{name: 'requestAnimationFrame', message: 'Frame timing is frames.js\'s: beforePaint, onceTold.'}],
    properties: [{object: 'window', property: 'requestAnimationFrame',
      message: 'Frame timing is frames.js\'s: beforePaint, onceTold.'}]},
  elements: {globals: [], properties: [{object: 'document', property: 'getElementById',
    message: 'The page\'s fixed elements are found through elements.js (byId); a module keeps handles to what it makes.'}]},
};
/** @param {keyof typeof onePlace} [own] */
function onePlaceRules(own) {
  const jobs = Object.entries(onePlace).filter(([job]) => job !== own).map(([, rules]) => rules);
  return {
    'no-restricted-globals': ['error', ...jobs.flatMap((job) => job.globals)],
    'no-restricted-properties': ['error', ...jobs.flatMap((job) => job.properties)],
  };
}
const stateMember = "MemberExpression[property.name=/^(state|exitStatus)$/][object.property.name='dataset']";
const stateMessage = 'The page\'s state is held by state.js, written to the page from there alone, and never read back.';

// What common/ may import: its own modules, and nothing else.
const commonOwn = 'common/ imports only its own modules: nothing of the page, no package.';

export default [
  {ignores: ['build*/', 'node_modules/', 'dist/']},
  js.configs.recommended,
  // A comment that turns a rule off where nothing breaks it is stale.
  {linterOptions: {reportUnusedDisableDirectives: 'error'}},
  // A caught error that is not used is named so that the catch says what
  // it ignores (catch (malformed)); no other unused name is allowed.  A
  // binding says whether it changes (const, else let; never var), and
  // every comparison is strict.
  {
    rules: {
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
      'no-var': 'error',
      'prefer-const': 'error',
      'eqeqeq': 'error',
    },
  },
  // The page's modules, bundled into one script (web/tools/bundle.cjs).
  {
    files: ['web/page/**/*.js'],
    ignores: ['web/page/load.js', 'web/page/common/**'],
    languageOptions: {ecmaVersion: 2020, sourceType: 'module', globals: {...globals.browser, ...pageGlobals}},
    plugins: {page: pageRules},
    rules: {
      // The floors of web/page (web/tools/lint-rules.mjs), and no cycle.
      'page/floors': 'error',
      'page/no-cycle': 'error',
      ...onePlaceRules(),
      'no-restricted-syntax': ['error', {selector: stateMember, message: stateMessage}],
    },
  },
  {files: ['web/page/router.js'], rules: onePlaceRules('address')},
  {files: ['web/page/frames.js'], rules: onePlaceRules('frames')},
  {files: ['web/page/elements.js'], rules: onePlaceRules('elements')},
  // state.js writes the state to the page, and never reads it back.
  {
    files: ['web/page/state.js'],
    rules: {'no-restricted-syntax': ['error', {message: stateMessage,
      selector: `${stateMember}:not(AssignmentExpression > .left):not(UnaryExpression[operator='delete'] > .argument)`}]},
  },
  // common/ too is on the floors, and in no cycle.
  {
    files: ['web/page/common/**/*.js'],
    plugins: {page: pageRules},
    rules: {'page/floors': 'error', 'page/no-cycle': 'error'},
  },
  // Reading, explaining and trying a sheet, and the text of links: no
  // page, no window, nothing but the language itself, so that it runs, and
  // is tested, in node as it is.  It imports nothing from outside common/
  // (no page module, no package), and the global object, through which
  // the page could still be reached, is not used.
  {
    files: ['web/page/common/**/*.js'],
    languageOptions: {ecmaVersion: 2020, sourceType: 'module', globals: {...globals.es2020}},
    rules: {
      'no-restricted-globals': ['error',
        {name: 'globalThis', message: 'common/ runs without a page: nothing of the window through globalThis.'}],
    },
  },
  {
    files: ['web/page/common/*.js'],
    rules: {'no-restricted-imports': ['error', {patterns: [{regex: '^(?!\\./)', message: commonOwn}]}]},
  },
  {
    files: ['web/page/common/*/*.js'],
    rules: {'no-restricted-imports': ['error', {patterns: [{regex: '^(?!\\.\\.?/)|^\\.\\./\\.\\./', message: commonOwn}]}]},
  },
  // The page's floor (Chrome 103, Firefox 113, Safari 16.4, as load.js
  // says) is met by ES2020 and its built-ins, which the bundle targets:
  // nothing newer, syntax or built-in, in the page's modules or the site's
  // scripts.  Every call of a method newer than ES2020 is refused, whatever
  // the object (aggressive), as the type of what it is called on is not
  // known here.
  {
    ...esX.configs['flat/restrict-to-es2020'],
    files: ['web/page/**/*.js', 'web/site/*.js'],
    ignores: ['web/page/load.js'],
    settings: {'es-x': {aggressive: true}},
    // But for the iterator helpers of ES2025, whose names (map, forEach,
    // filter...) are an array's too: an iterator is never called on here.
    rules: Object.fromEntries(Object.entries(esX.configs['flat/restrict-to-es2020'].rules)
      .map(([rule, level]) => [rule, rule.startsWith('es-x/no-iterator-prototype-') ? 'off' : level])),
  },
  // The loader runs first, as a plain script, in browsers too old for the
  // page, so that they can say why: ES5, and the names it defines are the
  // page's globals.
  {
    files: ['web/page/load.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      // Newer than ES5, and used only once the browser is seen to have them.
      globals: {...globals.browser, Uint8Array: 'readonly', Promise: 'readonly'},
    },
    // ES5 has var alone.
    rules: {'no-unused-vars': ['error', {vars: 'local', caughtErrors: 'none'}], 'no-var': 'off', 'prefer-const': 'off'},
  },
  {
    files: ['web/site/site.js'],
    languageOptions: {ecmaVersion: 2020, sourceType: 'script', globals: {...globals.browser}},
  },
  {
    files: ['web/site/sw.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      // Filled in by the site step (web/tools/site.py).
      globals: {...globals.serviceworker, MODPOW_BUILD: 'readonly', MODPOW_FILES: 'readonly'},
    },
  },
  // Linked into the program by emcc, which gives these names to a library.
  {
    files: ['web/emscripten/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {...globals.browser, mergeInto: 'readonly', LibraryManager: 'readonly', Module: 'readonly',
        Asyncify: 'readonly', HEAPU8: 'readonly', HEAPU32: 'readonly'},
    },
  },
  {
    files: ['web/tools/*.cjs'],
    languageOptions: {ecmaVersion: 2022, sourceType: 'commonjs', globals: {...globals.node}},
  },
  // Node's side of the tests, the benchmark and the pictures; what they
  // run in a browser is a function passed to it, which sees the page.
  {
    files: ['tests/*.mjs', 'tests/web/**/*.mjs', 'bench/**/*.mjs', 'doc/**/*.mjs', 'web/page/**/*.test.mjs', 'web/page/common/native-sheets.mjs',
      '*.mjs'],
    languageOptions: {ecmaVersion: 2024, sourceType: 'module', globals: {...globals.node, ...globals.browser}},
  },
];
