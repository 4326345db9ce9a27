// An answer key for teachers (#key=3,5,7;7,123,221): each exercise's sheet
// as the program writes it, worked out of sight, from its binary line to
// its answer, without the prompts or the credit, compact, to print.

import {errorsOf} from '../common/sheet/output.js';
import {trySheet} from '../common/try/model.js';
import {exerciseWords} from '../common/try/words.js';
import {cannotStart} from '../run/program.js';
import {work} from '../run/worked.js';
import * as state from '../state.js';
import * as runEnd from '../view/run-end.js';
import * as view from '../view/view.js';

/** @typedef {import('../router.js').KeyLink} KeyLink */

/** @type {HTMLElement | null} */
let shown = null;
// The key being made; one made since then replaces it.
let making = 0;

// The sheet's lines from its binary line on, then its answer, as a try
// sheet ends; or, where the program refused the numbers, its words.
/** @param {import('../run/worked.js').Worked} worked */
function keyLines(worked) {
  const sheet = worked.sheet;
  const model = sheet && trySheet(sheet, 1);
  if (!sheet || !model) {
    return {sheet: null, lines: [errorsOf(worked.output) || 'The program did not work these numbers.']};
  }
  const binary = sheet.binary.line;
  const answer = model.lines[model.lines.length - 1].pieces.map((piece) =>
    (typeof piece === 'string' ? piece : piece.value)).join('');
  return {sheet, lines: [binary.slice(binary.indexOf('Your power in binary is:')),
    ...sheet.rows.map((row) => row.line), ...sheet.products.map((line) => line.line), answer]};
}

// An exercise of a key: its title (a heading of the tag given) and its
// sheet, compact.
/**
 * @param {import('../common/links/exercise-link.js').LinkedExercise} exercise
 * @param {number} index
 * @param {import('../run/worked.js').Worked | null} worked
 * @param {'h3' | 'h4'} [heading]
 */
export function keySheet(exercise, index, worked, heading = 'h3') {
  const part = document.createElement('section');
  part.className = 'key-sheet';
  part.dataset.numbers = exercise.numbers ? exercise.numbers.join(',') : exercise.text;
  const made = worked ? keyLines(worked) : {sheet: null, lines: ['This exercise is not three whole numbers.']};
  const title = document.createElement(heading);
  title.textContent = 'Exercise ' + (index + 1) + ': ' + (made.sheet ? exerciseWords(made.sheet) : exercise.text);
  const pre = document.createElement('pre');
  pre.textContent = made.lines.join('\n');
  part.append(title, pre);
  return part;
}

// The answer key of a link's exercises, on the page in place of a run.
/** @param {KeyLink} link */
export function open(link) {
  leave();
  const mine = ++making;
  state.show('answers', 'making');
  const section = document.createElement('section');
  section.id = 'answer-key';
  const title = document.createElement('h2');
  title.textContent = 'Answer key: ' + link.exercises.length + (link.exercises.length === 1 ? ' exercise' : ' exercises');
  section.append(title);
  const worked = Promise.all(link.exercises.map((exercise) => (exercise.numbers ? work(exercise.numbers) : null)));
  worked.then((all) => {
    if (mine !== making) {
      return;
    }
    all.forEach((each, i) => section.append(keySheet(link.exercises[i], i, each)));
    view.transcript.after(section);
    shown = section;
    state.show('answers');
    runEnd.say(link.more ? 'This link names more exercises than a key holds: the first are here.' : 'Answer key.');
    runEnd.showAgainAlone();
    title.tabIndex = -1;
    title.focus();
  }, (error) => {
    if (mine === making) {
      cannotStart(error);
    }
  });
}

// The key off the page.
export function leave() {
  making++;
  shown?.remove();
  shown = null;
}
