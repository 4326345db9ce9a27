// A class's exercises worked out of sight, each once, kept by its numbers:
// the key, the worksheets and the table all read the same sheets, and a
// class of thirty asks for each student's again and again.

import {linesOf} from '../common/sheet/output.js';
import {readSheet} from '../common/sheet/read.js';
import {workOutOfSight} from '../run/out-of-sight.js';

/**
 * @typedef {object} Worked
 * @property {import('../run/out-of-sight.js').Worked} run the program's run of the exercise
 * @property {import('../common/sheet/read.js').Sheet | null} sheet its sheet, read, where it was worked
 */

/** @type {Map<string, Worked>} */
const kept = new Map();
// The runs, one after another, as a try set's are.
let queue = Promise.resolve();

// The exercises worked, those not yet kept one after another; resolves
// once all are kept, rejects where the program cannot run.
/** @param {string[][]} exercises */
export function workAll(exercises) {
  for (const numbers of exercises) {
    const key = numbers.join(',');
    queue = queue.then(() => (kept.has(key) ? undefined : workOutOfSight(numbers).then((run) => {
      kept.set(key, {run, sheet: run.status === 0 ? readSheet(linesOf(run.output)) : null});
    })));
  }
  const done = queue;
  // A failed run leaves the queue for the next to try again.
  queue = queue.catch(() => undefined);
  return done;
}

// An exercise's kept work, or null where it has not been worked.
/** @param {string[]} numbers */
export function workedNow(numbers) {
  return kept.get(numbers.join(',')) ?? null;
}
