// A class as a file, to take it to another device or browser: the
// teacher's address of the class (its choices and its teacher's part),
// its list of names, and every code in its table with the name it came
// with.  JSON, with a format name and a version, so that a file of
// anything else, or of a newer page, is refused whole, never half read.

import {classFrom} from './settings.js';

const format = 'modpow-sheet class';
const version = 1;

/**
 * @typedef {{code: string, name: string}} KeptCode
 * @typedef {object} ClassFile
 * @property {string} teach the teacher's address of the class, from '#teach='
 * @property {string[]} names the list of names, a line each
 * @property {KeptCode[]} codes
 */

// The file's text.
/** @param {ClassFile} saved */
export function classFileText(saved) {
  return JSON.stringify({format, version, teach: saved.teach, names: saved.names, codes: saved.codes}, null, 1) +
    '\n';
}

// A file's text read: {saved, settings}, or {error} in words.
/**
 * @param {string} text
 * @returns {{saved: ClassFile, settings: import('./settings.js').ClassSettings} | {error: string}}
 */
export function readClassFile(text) {
  /** @type {any} */
  let data;
  try {
    data = JSON.parse(text);
  } catch (malformed) {
    return {error: 'it is not a class file of this page (it is not even JSON).'};
  }
  if (data === null || typeof data !== 'object' || data.format !== format) {
    return {error: 'it is not a class file of this page.'};
  }
  if (data.version !== version) {
    return {error: 'it was saved by a newer version of this page: open it there.'};
  }
  const found = typeof data.teach === 'string' ? classFrom(data.teach, 'teach') : null;
  const names = Array.isArray(data.names) && data.names.every((/** @type {unknown} */ line) => typeof line === 'string');
  const codes = Array.isArray(data.codes) && data.codes.every((/** @type {any} */ each) => typeof each?.code === 'string' &&
    typeof each.name === 'string');
  if (!found || !('settings' in found) || !names || !codes) {
    return {error: 'it is not whole: it was cut short or changed.'};
  }
  return {saved: {teach: data.teach, names: data.names,
    codes: data.codes.map((/** @type {KeptCode} */ {code, name}) => ({code, name}))},
    settings: found.settings};
}

// What a device keeps of a class, with a file's added: the list's names
// the device lacks after its own, the file's codes after the device's
// (a student's later code replaces their row as the table reads them).
/**
 * @param {{names: string[], codes: KeptCode[]}} kept
 * @param {ClassFile} saved
 * @param {(name: string) => string} plain a name made plain
 */
export function merged(kept, saved, plain) {
  const listed = new Set(kept.names.map(plain));
  const names = [...kept.names.filter((line) => line.trim() !== ''),
    ...saved.names.filter((line) => line.trim() !== '' && !listed.has(plain(line)))];
  const there = new Set(kept.codes.map((each) => each.code));
  return {names, codes: [...kept.codes, ...saved.codes.filter((each) => !there.has(each.code))]};
}
