// Printing one part of the page alone (a student's result, the class
// table, a class's key or worksheets): a copy of it put in #print-only,
// which print shows in place of the page, until the print is done.  The
// worksheets print from where they are made, #worksheets.

import {byId} from '../elements.js';

const body = document.body;
const only = byId('print-only');

window.addEventListener('afterprint', () => {
  delete body.dataset.print;
  only.textContent = '';
});

// parts: elements of the page, printed in order, or 'worksheets'.
/** @param {(HTMLElement | 'worksheets')[]} parts */
export function printOnly(...parts) {
  only.textContent = '';
  if (parts[0] === 'worksheets') {
    body.dataset.print = 'worksheets';
  } else {
    for (const part of parts) {
      const copy = /** @type {HTMLElement} */ (/** @type {HTMLElement} */ (part).cloneNode(true));
      copy.querySelectorAll('[id]').forEach((each) => each.removeAttribute('id'));
      copy.removeAttribute('id');
      only.append(copy);
    }
    body.dataset.print = 'part';
  }
  window.print();
}
