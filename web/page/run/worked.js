// Exercises worked out of sight, the one source of worked sheets: each
// worked once, kept by its numbers, so that a set, its answer key, a
// class's key and worksheets and the class table all read the same
// sheets, and a class of thirty asks for each student's again and again.
// The runs go one after another, as they share the program.

import {sheetOfRun} from '../common/sheet/read.js';
import {workOutOfSight} from './out-of-sight.js';

/**
 * @typedef {object} Worked
 * @property {import('../common/sheet/output.js').Output} output the program's run of the exercise
 * @property {number} status that run's exit status
 * @property {import('../common/sheet/read.js').Sheet | null} sheet its sheet, read, where it was worked
 */

/** @type {Map<string, Worked>} */
const kept = new Map();
// The runs, one after another.
/** @type {Promise<unknown>} */
let queue = Promise.resolve();

// An exercise worked, or its kept work; rejects where the program cannot
// run.
/**
 * @param {string[]} numbers
 * @returns {Promise<Worked>}
 */
export function work(numbers) {
  const key = numbers.join(',');
  const done = queue.then(() => kept.get(key) ?? workOutOfSight(numbers).then((run) => {
    const each = {output: run.output, status: run.status, sheet: sheetOfRun(run.output, run.status)};
    kept.set(key, each);
    return each;
  }));
  // A failed run leaves the queue for the next to try again.
  queue = done.catch(() => undefined);
  return done;
}

// The exercises worked; resolves once all are kept.
/** @param {string[][]} exercises */
export function workAll(exercises) {
  return Promise.all(exercises.map(work));
}

// An exercise's kept work, or null where it has not been worked.
/** @param {string[]} numbers */
export function workedNow(numbers) {
  return kept.get(numbers.join(',')) ?? null;
}
