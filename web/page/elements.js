// The page's fixed elements, those of page.html, found here alone: by
// id, once each module starts, and the few that several modules share
// (the sheet, the input line, the status line and the copy note) named.
// An element that a module makes, it keeps a handle to itself.

// The element of page.html with this id; typed by what the caller knows
// it to be.
/**
 * @template {HTMLElement} [T=HTMLElement]
 * @param {string} id
 * @returns {T}
 */
export function byId(id) {
  return /** @type {T} */ (document.getElementById(id));
}

// The sheet of the run on the page.
export const transcript = byId('transcript');
// The input line, and its row with Send.
export const line = /** @type {HTMLInputElement} */ (byId('line'));
export const entry = /** @type {HTMLElement} */ (line.parentElement);
// How the run ended, or what the page is at.
export const statusLine = byId('status');
// What a copy at the end of a run says.
export const note = byId('note');
