// What the try sheets tell whoever listens (a class set's hand-in, and
// what keeps a student's work): each figure judged, as the sheet's tries
// so far, and each sheet tried, once every blank is written; each with
// the set it was in.  Plain data: the listeners keep or send it on.

/**
 * @typedef {import('./records.js').SetPolicy} SetPolicy
 * @typedef {import('../common/try/tried.js').Tried} Tried
 * @typedef {{policy: SetPolicy, index: number, model?: import('../common/try/model.js').TrySheet}} TriedIn
 *   which set a sheet was tried in: its policy, and the exercise's place in it; and, once tried,
 *   the try sheet it was
 * @typedef {{tries: import('../common/try/outcome.js').Try[][], typed: string[][]}} Trying a sheet's
 *   tries so far: each blank's, in order, and the figures judged in it
 */

/** @type {((tried: Tried, set: TriedIn) => void)[]} */
const triedListeners = [];
/** @type {((trying: Trying, set: TriedIn) => void)[]} */
const tryingListeners = [];

// listener(tried, set) each time a try sheet has every blank written, before
// its end is shown: how it was tried, and in which set.
/** @param {(tried: Tried, set: TriedIn) => void} listener */
export function onTried(listener) {
  triedListeners.push(listener);
}

// listener(trying, set) each time a figure is judged on a try sheet.
/** @param {(trying: Trying, set: TriedIn) => void} listener */
export function onTrying(listener) {
  tryingListeners.push(listener);
}

/**
 * @param {Tried} tried
 * @param {TriedIn} set
 */
export function tellTried(tried, set) {
  triedListeners.forEach((listener) => listener(tried, set));
}

/**
 * @param {Trying} trying
 * @param {TriedIn} set
 */
export function tellTrying(trying, set) {
  tryingListeners.forEach((listener) => listener(trying, set));
}
