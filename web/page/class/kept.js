// What a class keeps in this browser's local storage, under the class (its
// seed and id): the table's codes on the teacher's device, the results on
// a student's.  A browser that keeps nothing (storage off, full, or
// refused to a file: page) keeps it on the page only.

import {classId} from '../common/class/settings.js';

/** @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings */

/**
 * @param {'class-table' | 'class-results'} what
 * @param {ClassSettings} settings
 */
function storageKey(what, settings) {
  return 'modpow-sheet.' + what + '.' + settings.seed + '.' + classId(settings);
}

// The list kept for the class, its items those that pass whole(item);
// [] where none is kept or it cannot be read.
/**
 * @param {'class-table' | 'class-results'} what
 * @param {ClassSettings} settings
 * @param {(item: any) => boolean} whole
 * @returns {any[]}
 */
export function keptList(what, settings, whole) {
  try {
    const kept = JSON.parse(localStorage.getItem(storageKey(what, settings)) ?? '[]');
    return Array.isArray(kept) ? kept.filter(whole) : [];
  } catch (unreadable) {
    return [];
  }
}

// The list kept for the class in place of the one before; whether this
// browser kept it.
/**
 * @param {'class-table' | 'class-results'} what
 * @param {ClassSettings} settings
 * @param {unknown[]} list
 */
export function keepList(what, settings, list) {
  try {
    localStorage.setItem(storageKey(what, settings), JSON.stringify(list));
    return true;
  } catch (full) {
    return false;
  }
}
