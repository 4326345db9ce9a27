// The records that the try sheets' modules share, as types only: an
// exercise of a set, the set being tried, and the try sheet on the page.

/**
 * One exercise of a set.
 * @typedef {object} Exercise
 * @property {string} text the exercise as the link or the run gave it
 * @property {string[] | null} numbers its three whole numbers, or null where it is not
 * @property {import('../common/sheet/output.js').Output | null} output the program's run of it, once worked
 * @property {number | null} status that run's exit status
 * @property {import('../common/sheet/read.js').Sheet | null} sheet that run's sheet, read, where it was worked
 * @property {HTMLElement | null} explained its explanation, once made
 * @property {string} link the program's sheet's own link
 * @property {boolean} fromRun whether it is a finished run's, withheld ("Try this sheet")
 * @property {import('../common/try/judge.js').Summary | null} done its summary, once tried
 * @property {import('../common/try/judge.js').Outcome[][] | null} tries each blank's tries, once tried
 */

/**
 * The exercises being tried, in order, at one level.
 * @typedef {object} TrySet
 * @property {Exercise[]} exercises
 * @property {number} index the one on the page
 * @property {number} level
 * @property {boolean} bound whether the level is fixed (a link named it): no picker
 * @property {string} note what the status line says of the set, or ''
 * @property {{name: string, handIn: (exercises: HandedIn[]) => HTMLElement} | null} student a class set's
 *   student, and how their result to hand in is made at its end; null for any other set
 */

/**
 * An exercise of a class set as its result hands it in.
 * @typedef {object} HandedIn
 * @property {import('../common/try/judge.js').Outcome[][]} tries each blank's tries
 * @property {string} summary its summary in words
 */

/**
 * The try sheet on the page.
 * @typedef {object} Attempt
 * @property {Exercise} exercise
 * @property {import('../common/try/model.js').TrySheet | null} model null where it cannot be tried
 * @property {HTMLElement} section
 * @property {number} id its number on the page, for its elements' ids
 * @property {HTMLInputElement[]} inputs each blank's input, in order
 * @property {import('./sheet-view.js').Later[]} laters the copies of blanks not shown yet
 * @property {import('../common/try/judge.js').Outcome[][]} outcomes each blank's tries, in order
 * @property {(string | null)[]} judged what was last judged in each blank
 * @property {number} current the blank being written, by its index
 * @property {HTMLElement | null} sheetShown the program's sheet, once shown
 * @property {boolean} live whether it is still the one on the page
 * @property {HTMLElement | null} picker the level picker, while the level may still be chosen
 */

export {};
