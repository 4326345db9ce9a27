// What the page keeps on the device, each kind of record once: its
// version, the shape a kept record must have to be read, and how a record
// of each earlier version becomes one of this version.  A new kind of
// record, or a new version of one, is an entry here (store.js keeps them).

import {freshRecord, isRecord} from '../practice/record.js';
import {isTried, isTrying} from '../try/tried.js';

/**
 * @typedef {object} Kind
 * @property {number} version the version written now
 * @property {(data: unknown) => unknown} read the data, of this version, checked: what of it
 *   has the shape it must have (the whole items of a list), or null where nothing does
 * @property {((data: unknown) => unknown)[]} upgrades upgrades[v] makes data of version v
 *   into data of version v + 1; a version with none was never written, and is not read
 * @property {unknown} empty what is read where nothing is kept
 */

/**
 * @param {unknown} data
 * @param {(item: any) => boolean} whole
 */
function wholeItems(data, whole) {
  return Array.isArray(data) ? data.filter(whole) : null;
}

// Version 0 of each list was the list itself, kept bare, with no
// version: version 1 keeps the same list in a record that says its
// version.
/** @param {unknown} data */
const sameList = (data) => data;

/** @param {unknown} list */
const triedList = (list) => Array.isArray(list) && list.every((each) => each === null || isTried(each));

/** @type {Record<'class-table' | 'class-results' | 'class-work' | 'class-names' | 'classes' | 'practice' |
 *   'practice-sheet', Kind>} */
export const kinds = {
  // On a teacher's device: the result codes given to a class's table, each
  // with the name it was handed in with where the code carries only the
  // name's check (else '').  Version 1 kept the codes alone.
  'class-table': {
    version: 2,
    read: (data) => wholeItems(data, (each) => typeof each?.code === 'string' && typeof each.name === 'string'),
    upgrades: [sameList, (data) => (Array.isArray(data) ? data.filter((code) => typeof code === 'string')
      .map((code) => ({code, name: ''})) : data)],
    empty: [],
  },
  // On a student's device: the results of a class's sets worked there.
  'class-results': {
    version: 1,
    read: (data) => wholeItems(data, (each) => typeof each?.code === 'string' && typeof each.name === 'string' &&
      typeof each.day === 'string' && Array.isArray(each.lines)),
    upgrades: [sameList],
    empty: [],
  },
  // On a teacher's device: the class's list of names, as typed, a line
  // each, for its key, its worksheets and its table.
  'class-names': {
    version: 1,
    read: (data) => wholeItems(data, (line) => typeof line === 'string'),
    upgrades: [],
    empty: [],
  },
  // On a teacher's device: the classes made or opened here, each by its
  // teacher's address, with the day it was first kept.
  'classes': {
    version: 1,
    read: (data) => wholeItems(data, (each) => typeof each?.hash === 'string' && each.hash.startsWith('#teach=') &&
      typeof each.day === 'string'),
    upgrades: [],
    empty: [],
  },
  // On a student's device: each student's class set as it is worked, kept
  // as each figure is judged, so that a reload goes on where it was left
  // and a result keeps each blank's first try.  name: the name made
  // plain; index: the exercise to go on at; round: each exercise as tried
  // since the set was last begun; first: as first tried, ever; trying:
  // the sheet at at's tries so far, or null.
  'class-work': {
    version: 1,
    read: (data) => wholeItems(data, (each) => typeof each?.name === 'string' && Number.isInteger(each.index) &&
      each.index >= 0 && triedList(each.round) && triedList(each.first) && (each.trying === null || isTrying(each.trying))),
    upgrades: [],
    empty: [],
  },
  // On a student's device: what practice knows of the student (practice/record.js), kept under
  // the id '' (modpow-sheet.practice), of a fixed size however many sheets are practised.
  'practice': {
    version: 1,
    read: (data) => (isRecord(data) ? data : null),
    upgrades: [],
    empty: freshRecord(),
  },
  // On a student's device: the practice sheet being worked, its numbers and its tries so far,
  // so that a reload goes on with it; null between sheets.
  'practice-sheet': {
    version: 1,
    read: (/** @type {any} */ data) => (data === null || Array.isArray(data?.numbers) && data.numbers.length === 3 &&
      data.numbers.every((/** @type {unknown} */ each) => typeof each === 'string' && /^-?\d{1,40}$/.test(each)) &&
      (data.trying === null || isTrying(data.trying)) ? data : null),
    upgrades: [],
    empty: null,
  },
};
