// The page's own lint rules (eslint.config.mjs uses them as the plugin
// "page"): the floors of web/page, each folder importing only the floors
// below it and its own, and no import cycle anywhere in web/page.

import {existsSync, readFileSync} from 'node:fs';
import {dirname, relative, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const pageRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../page');

// The floors, lowest first: what needs no page; the page's ground (its
// state, its address, its fixed elements, its frame timing, its device
// store); what it shows; a run; try sheets; classes; and the screens and
// the start, which tie them together.  A folder's name ends in "/".
export const floors = [
  ['common/'],
  ['state.js', 'router.js', 'elements.js', 'frames.js', 'store.js'],
  ['view/'],
  ['run/'],
  ['try/'],
  ['class/', 'practice/'],
  ['screens.js', 'start.js'],
];

// A file's place in web/page ("try/set.js"), or null outside it.
/** @param {string} file */
function placeOf(file) {
  const place = relative(pageRoot, file).split(sep).join('/');
  return place.startsWith('..') ? null : place;
}

/** @param {string} place */
function floorOf(place) {
  return floors.findIndex((names) => names.some((name) => (name.endsWith('/') ? place.startsWith(name)
    : place === name)));
}

// The specifiers of a module's static imports and re-exports, read from
// its text.
/** @param {string} text */
function specifiersIn(text) {
  const found = [];
  const pattern = /^\s*(?:import\s*|(?:import|export)\b[^'";]*?\bfrom\s*)['"]([^'"]+)['"]/gm;
  for (const match of text.matchAll(pattern)) {
    found.push(match[1]);
  }
  return found;
}

/**
 * @param {string} file
 * @param {string} specifier
 */
function target(file, specifier) {
  return specifier.startsWith('.') ? resolve(dirname(file), specifier) : null;
}

// A path of imports from `from` back to `to`, or null: the modules on
// disk, but `file`, whose imports are `own`.
function pathBack(from, to, file, own) {
  const seen = new Set();
  const importsOf = (module) => (module === file ? own
    : existsSync(module) ? specifiersIn(readFileSync(module, 'utf8')).map((s) => target(module, s)).filter(Boolean)
      : []);
  const walk = (module, path) => {
    if (module === to) {
      return path;
    }
    if (seen.has(module)) {
      return null;
    }
    seen.add(module);
    for (const next of importsOf(module)) {
      const found = walk(next, [...path, next]);
      if (found) {
        return found;
      }
    }
    return null;
  };
  return walk(from, [from]);
}

// The static imports and re-exports of the module being linted.
function eachImport(context, check) {
  const visit = (node) => {
    if (node.source && typeof node.source.value === 'string') {
      check(node, node.source.value);
    }
  };
  return {ImportDeclaration: visit, ExportNamedDeclaration: visit, ExportAllDeclaration: visit};
}

const floorsRule = {
  meta: {type: 'problem', schema: [], docs: {description: 'each folder of web/page imports only the floors below it'}},
  create(context) {
    const file = context.filename;
    const place = placeOf(file);
    if (place === null) {
      return {};
    }
    const own = floorOf(place);
    if (own < 0) {
      return {Program: (node) => context.report({node, message: `${place} is on no floor: give it one in ` +
        'web/tools/lint-rules.mjs'})};
    }
    return eachImport(context, (node, specifier) => {
      const path = target(file, specifier);
      const there = path && placeOf(path);
      if (!there) {
        return;
      }
      const floor = floorOf(there);
      if (floor > own) {
        context.report({node, message: `${place} imports ${there}, a floor above it (${floors[floor].join(' ')}): ` +
          'a module uses only what is below it; what is above hands it what it needs'});
      }
    });
  },
};

const cycleRule = {
  meta: {type: 'problem', schema: [], docs: {description: 'no import cycle in web/page'}},
  create(context) {
    const file = context.filename;
    if (placeOf(file) === null) {
      return {};
    }
    const imports = [];
    return {
      ...eachImport(context, (node, specifier) => {
        const path = target(file, specifier);
        if (path) {
          imports.push({node, path});
        }
      }),
      'Program:exit'() {
        const own = imports.map((each) => each.path);
        for (const {node, path} of imports) {
          const back = pathBack(path, file, file, own);
          if (back) {
            context.report({node, message: 'an import cycle: ' + [file, ...back].map(placeOf).join(' -> ')});
          }
        }
      },
    };
  },
};

export default {rules: {floors: floorsRule, 'no-cycle': cycleRule}};
