// What became of each blank of a try sheet, its one vocabulary: right at
// the first try, at the second, shown after two slips, or not written.
// A blank's tries are classified here once; a sheet's outcomes are summed
// here once, and a set's summaries too; the try sheet's summary, a class
// code and the class table all read them from here.

/**
 * What became of one try at a blank.
 * @typedef {'right' | 'wrong' | 'shown'} Try
 * What became of the blank.
 * @typedef {'first' | 'second' | 'shown' | 'unwritten'} Outcome
 * A blank by its name, as a student would tell a teacher, and its outcome.
 * @typedef {{name: string, outcome: Outcome}} Marked
 * @typedef {{right: number, second: number, shown: number, total: number}} Counts
 *   right: the figures right at the first try; second: right at the second;
 *   shown: shown after two slips
 * @typedef {Counts & {slips: string[]}} Summary slips: the blanks not right at the
 *   first try, by name
 */

// The outcomes in a fixed order, which a class code keeps by place (0 to
// 3): a new outcome goes at the end, and a new code version reads it.
/** @type {readonly Outcome[]} */
export const outcomes = ['first', 'second', 'shown', 'unwritten'];

// A blank's tries, in order, as its outcome.
/**
 * @param {readonly Try[]} tries
 * @returns {Outcome}
 */
export function outcomeOf(tries) {
  return tries[0] === 'right' ? 'first' : tries.includes('shown') ? 'shown' : tries[1] === 'right' ? 'second'
    : 'unwritten';
}

// A sheet's blanks summed up.
/**
 * @param {readonly Marked[]} marked
 * @returns {Summary}
 */
export function tally(marked) {
  const done = {right: 0, second: 0, shown: 0, total: marked.length};
  /** @type {string[]} */
  const slips = [];
  for (const {name, outcome} of marked) {
    if (outcome === 'first') {
      done.right++;
      continue;
    }
    slips.push(name);
    if (outcome === 'second') {
      done.second++;
    } else if (outcome === 'shown') {
      done.shown++;
    }
  }
  return {...done, slips};
}

// The counts of many sheets, added.
/**
 * @param {readonly Counts[]} each
 * @returns {Counts}
 */
export function sumOf(each) {
  const sum = {right: 0, second: 0, shown: 0, total: 0};
  for (const done of each) {
    sum.right += done.right;
    sum.second += done.second;
    sum.shown += done.shown;
    sum.total += done.total;
  }
  return sum;
}

// Whether every blank was right at the first try.
/** @param {Counts} done */
export function allRight(done) {
  return done.right === done.total;
}
