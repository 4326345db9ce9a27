// The exercises of a set: each as a link, a run or New exercise gives it,
// worked out of sight (the program's run of it and its sheet, read), and
// why one cannot be tried.

import {errorsOf} from '../common/sheet/output.js';
import * as router from '../router.js';
import {work} from '../run/worked.js';

/** @typedef {import('./records.js').Exercise} Exercise */

/**
 * @param {string} text
 * @param {string[] | null} numbers
 * @returns {Exercise}
 */
export function exercise(text, numbers) {
  return {text, numbers, output: null, status: null, sheet: null, explained: null, link: '', fromRun: false,
    tried: null};
}

// An exercise with its work (run/worked.js), where it has been worked.
/**
 * @param {Exercise} each
 * @param {import('../run/worked.js').Worked | null} worked
 */
export function withWork(each, worked) {
  return worked ? {...each, output: worked.output, status: worked.status, sheet: worked.sheet} : each;
}

// Each exercise of the set worked out of sight (once: the same numbers
// are not worked again).
/** @param {Exercise[]} exercises */
export function prepare(exercises) {
  return Promise.all(exercises.map((each) => {
    const numbers = each.numbers;
    if (each.output || !numbers) {
      return undefined;
    }
    return work(numbers).then((worked) => {
      Object.assign(each, withWork(each, worked));
      each.link = router.sheetLink(numbers.join(' '));
    });
  }));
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

