// Copy: a text put on the clipboard (a sheet's, a link, a result), and a
// note that says whether it went: by default the end controls' own.

import {note as endNote} from '../elements.js';

// Through the copy command where the browser allows it (it needs no
// permission, from file:// too), else the clipboard API.
/**
 * @param {string} text
 * @param {{note?: HTMLElement, what?: string}} [where] the note to say it in, and what was copied
 */
function copyText(text, {note = endNote, what = 'Sheet'} = {}) {
  let copied = false;
  /** @param {ClipboardEvent} event */
  function onCopy(event) {
    event.clipboardData?.setData('text/plain', text);
    event.preventDefault();
    copied = true;
  }
  document.addEventListener('copy', onCopy);
  try {
    document.execCommand('copy');
  } catch (ignored) {
    copied = false;
  } finally {
    document.removeEventListener('copy', onCopy);
  }
  const done = copied ? Promise.resolve()
    : navigator.clipboard ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
  done.then(function () {
    note.textContent = what + ' copied.';
  }, function () {
    note.textContent = 'This browser did not allow the copy: select the ' + what.toLowerCase() +
      ' and copy it instead.';
  });
}

export {copyText};
