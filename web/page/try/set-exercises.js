// The exercises of a set: each as a link, a run or New exercise gives it,
// worked out of sight (the program's run of it and its sheet, read), and
// why one cannot be tried.

import {errorsOf, linesOf} from '../common/sheet/output.js';
import {readSheet} from '../common/sheet/read.js';
import * as router from '../router.js';
import {workOutOfSight} from '../run/out-of-sight.js';

/** @typedef {import('./records.js').Exercise} Exercise */

/**
 * @param {string} text
 * @param {string[] | null} numbers
 * @returns {Exercise}
 */
export function exercise(text, numbers) {
  return {text, numbers, output: null, status: null, sheet: null, explained: null, link: '', fromRun: false, done: null,
    tries: null};
}

// Each exercise of the set worked out of sight, one after another.
/** @param {Exercise[]} exercises */
export function prepare(exercises) {
  return exercises.reduce((before, each) => before.then(() => {
    const numbers = each.numbers;
    if (each.output || !numbers) {
      return;
    }
    return workOutOfSight(numbers).then((worked) => {
      each.output = worked.output;
      each.status = worked.status;
      each.sheet = worked.status === 0 ? readSheet(linesOf(worked.output)) : null;
      each.link = router.sheetLink(numbers.join(' '));
    });
  }), Promise.resolve());
}

// That an exercise cannot be tried, and why: the program's own words
// where it ran.
/** @param {Exercise} each */
export function refusal(each) {
  if (!each.numbers) {
    return 'These numbers cannot be tried. This exercise is not three whole numbers: \u201c' + each.text + '\u201d.';
  }
  const said = each.output ? errorsOf(each.output) : '';
  return 'These numbers cannot be tried. ' + (said || 'The program did not work these numbers.');
}

