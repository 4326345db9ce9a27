// The records that the try sheets' modules share: an exercise of a set,
// the set being tried, and the try sheet on the page, as types; and a try
// sheet's record made fresh, nothing tried yet.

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
 * @property {import('../common/try/tried.js').Tried | null} tried how it was tried, once every blank is written
 */

/**
 * The exercises being tried, in order, at one level.
 * @typedef {object} TrySet
 * @property {Exercise[]} exercises
 * @property {number} index the one on the page
 * @property {number} level
 * @property {SetPolicy} policy what the set is bound to, offers, and does at its end
 */

/**
 * Where a set is begun: at its first exercise, or where it was left (a
 * class set's, kept on the device): at an exercise, each one before it as
 * it was tried, and the sheet's tries so far.
 * @typedef {{index: number, tried: (import('../common/try/tried.js').Tried | null)[],
 *   trying: import('./told.js').Trying | null}} From
 */

/**
 * What kind of set it is, as its tries and its end see it: a set a student
 * chose or a link gave, or a class's.
 * @typedef {object} SetPolicy
 * @property {boolean} bound whether the level is fixed (a link named it): no picker
 * @property {string} note what the status line says of the set, or ''
 * @property {boolean} leavesFreely whether it offers ways out of it: New exercise, Next level
 *   and the link to its answer key (a class set's student would find the answers there)
 * @property {string} name the name written on its worksheets, or ''
 * @property {((exercises: string[]) => SetEnd) | null} end what its last exercise's end adds
 *   (a class set's result to hand in), given each exercise as the link or the run gave it;
 *   or null.  How each was tried, it has heard (set.js's onTried)
 * @property {Practising} [practice] a practice set's: each sheet made for what the student
 *   has shown, with its plan said in place of a level, and its worked steps' working; no level
 *   to pick, no New exercise or Next level (the set's end offers the next sheet), no answer key
 * @property {() => void} [left] what follows once the set is left
 * @property {() => void} [shown] what is put away once a sheet of the set is up, its blank
 *   focused and told (a class set's name form: put away before, it takes with it the focus
 *   that Orca follows, which then moves to the blank unheard, in Firefox and in Chromium)
 */

/**
 * A practice set's sheets, as its policy makes them.
 * @typedef {object} Practising
 * @property {string} title what the sheet is called ("Practice sheet 4")
 * @property {(sheet: import('../common/sheet/read.js').Sheet) =>
 *   import('../common/practice/plan.js').Practice | null} sheetOf the sheet made for the student
 */

/**
 * What a set's end adds below its summary, what takes the focus, and what
 * a screen reader is told of it then, and what follows.
 * @typedef {{element: HTMLElement, focus: HTMLElement, told: string, follows: string}} SetEnd
 */

/**
 * The try sheet on the page.
 * @typedef {object} Attempt
 * @property {Exercise} exercise
 * @property {import('../common/try/model.js').TrySheet | null} model null where it cannot be tried
 * @property {HTMLElement} section
 * @property {number} id its number on the page, for its elements' ids
 * @property {HTMLInputElement[]} inputs each blank's input, in order
 * @property {HTMLElement[]} rows each blank's row of the sheet
 * @property {HTMLElement[]} readBacks what a screen reader reads of each box once written
 * @property {(HTMLElement | null)[]} marks each box's mark, once it has one
 * @property {(HTMLElement | null)[]} hints the hint, note or message under each box, while it has one
 * @property {import('./sheet-view.js').Later[]} laters the copies of blanks not shown yet
 * @property {import('../common/try/outcome.js').Try[][]} outcomes each blank's tries, in order
 * @property {(string | null)[]} judged what was last judged in each blank
 * @property {string[][]} typed the figures judged in each blank, in order
 * @property {boolean} ended whether its end has been reached: every blank written, or refused
 * @property {number} current the blank being written, by its index
 * @property {HTMLElement | null} sheetShown the program's sheet, once shown
 * @property {boolean} live whether it is still the one on the page
 * @property {HTMLElement | null} picker the level picker, while the level may still be chosen
 * @property {HTMLElement | null} levelLine what shows the level: the picker, or the level as text
 * @property {HTMLElement | null} check its Check button, until the sheet is done
 * @property {HTMLElement | null} summaryLine its first summary at its end, where a keyboard is sent back to
 * @property {import('../common/practice/plan.js').Practice | null} practice a practice sheet's plan
 *   and working, as it began
 */

// A try sheet's record as it is put on the page, nothing tried yet, each
// blank's entries empty; its boxes' elements come once the sheet is drawn
// (which listens to them).
/**
 * @param {Exercise} exercise
 * @param {import('../common/try/model.js').TrySheet | null} model
 * @param {HTMLElement} section
 * @param {number} id
 * @returns {Attempt}
 */
export function freshAttempt(exercise, model, section, id) {
  const none = () => (model ? model.blanks : []).map(() => null);
  return {exercise, model, section, id, inputs: [], rows: [], readBacks: [], marks: none(), hints: none(), laters: [],
    outcomes: none().map(() => []), judged: none(), typed: none().map(() => []), ended: false, current: 0,
    sheetShown: null, live: true, picker: null, levelLine: null, check: null, summaryLine: null, practice: null};
}
