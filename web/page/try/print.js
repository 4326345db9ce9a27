// Printed while a try sheet is being written, the page is the worksheets:
// every exercise of the set at its level, each on a page of its own, with
// a line for the student's name, class and date, the level, how to work
// it, each blank (and each figure that copies one) an empty box, and room
// for the working.

import {exerciseWords, levelWords} from '../common/try/words.js';
import {byId} from '../elements.js';
import {boxedLines} from './sheet-view.js';

/**
 * @param {string} tag
 * @param {string} className
 * @param {string} text
 */
function part(tag, className, text) {
  const made = document.createElement(tag);
  made.className = className;
  made.textContent = text;
  return made;
}

// Name, class and date, each with room to write it, or with the name
// written in (a class's worksheets, one set a student).
/** @param {string} name */
function whoLine(name) {
  const line = part('p', 'worksheet-who', '');
  for (const field of ['Name', 'Class', 'Date']) {
    line.append(part('span', 'field', field + ':'), part('span', 'write-in', field === 'Name' ? name : ''));
  }
  return line;
}

/**
 * @typedef {import('./records.js').TrySet} TrySet
 * @typedef {import('./records.js').Exercise} Exercise
 * @typedef {import('../common/try/model.js').TrySheet} TrySheet
 */

const worksheets = byId('worksheets');

// modelOf(exercise): its try sheet at the set's level, or null;
// refusal(exercise): why it cannot be tried; student: the name to write
// in, or ''; after: whether the worksheets go after those already made
// (a class's, a student after another), else in their place; sharing:
// whether a set's exercises share pages (each with room to work, none
// split, a new student on a new page), else each is a page of its own.
/**
 * @param {Pick<TrySet, 'exercises' | 'level'>} set
 * @param {(exercise: Exercise) => TrySheet | null} modelOf
 * @param {(exercise: Exercise) => string} refusal
 * @param {{student?: string, after?: boolean, sharing?: boolean}} [how]
 */
export function printable(set, modelOf, refusal, {student = '', after = false, sharing = false} = {}) {
  if (!after) {
    worksheets.textContent = '';
  }
  set.exercises.forEach((exercise, i) => {
    const model = modelOf(exercise);
    const page = document.createElement('section');
    page.className = 'worksheet' + (sharing ? ' sharing' : '') + (i === 0 ? ' set-start' : '');
    const title = document.createElement('h2');
    title.textContent = (set.exercises.length > 1 ? 'Exercise ' + (i + 1) + ' of ' + set.exercises.length + ': ' : '') +
      (model ? exerciseWords(model.numbers) : exercise.text);
    page.prepend(whoLine(student));
    page.append(title);
    if (model) {
      page.append(part('p', 'worksheet-level', levelWords(set.level)),
        part('p', 'worksheet-how', 'Write a figure in each box, from the top down; work each square and product ' +
          'in the room below.'),
        boxedLines(model), part('div', 'worksheet-working', 'Working'));
    } else {
      const refused = document.createElement('p');
      refused.textContent = refusal(exercise);
      page.append(refused);
    }
    worksheets.append(page);
  });
}
