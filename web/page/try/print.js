// Printed while a try sheet is being written, the page is the worksheets:
// every exercise of the set at its level, each on a page of its own, each
// blank (and each figure that copies one) an empty box.

import {exerciseWords} from '../common/try/words.js';
import {boxedLines} from './sheet-view.js';

/**
 * @typedef {import('./records.js').TrySet} TrySet
 * @typedef {import('./records.js').Exercise} Exercise
 * @typedef {import('../common/try/model.js').TrySheet} TrySheet
 */

const worksheets = /** @type {HTMLElement} */ (document.getElementById('worksheets'));

// modelOf(exercise): its try sheet at the set's level, or null;
// refusal(exercise): why it cannot be tried.
/**
 * @param {TrySet} set
 * @param {(exercise: Exercise) => TrySheet | null} modelOf
 * @param {(exercise: Exercise) => string} refusal
 */
export function printable(set, modelOf, refusal) {
  worksheets.textContent = '';
  set.exercises.forEach((exercise, i) => {
    const model = modelOf(exercise);
    const page = document.createElement('section');
    page.className = 'worksheet';
    const title = document.createElement('h2');
    title.textContent = (set.exercises.length > 1 ? 'Exercise ' + (i + 1) + ' of ' + set.exercises.length + ': ' : '') +
      (model ? exerciseWords(model.numbers) : exercise.text);
    page.append(title);
    if (model) {
      page.append(boxedLines(model));
    } else {
      const refused = document.createElement('p');
      refused.textContent = refusal(exercise);
      page.append(refused);
    }
    worksheets.append(page);
  });
}
