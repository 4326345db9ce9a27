// What the page says of a try sheet: each blank's name and what it asks,
// an exercise in words, and the summaries of a sheet and of a set, as a
// student can tell a teacher.

import {factor, figure} from '../sheet/figures.js';
import {levels, lineOf, ordinals, valuesOf} from './model.js';
import {sumOf} from './outcome.js';

/**
 * @typedef {import('./model.js').Blank} Blank
 * @typedef {import('./model.js').Numbers} Numbers
 * @typedef {import('./model.js').TrySheet} TrySheet
 * @typedef {import('./outcome.js').Summary} Summary
 * @typedef {import('./outcome.js').Counts} Counts
 */

// A blank named as a student would tell a teacher: "row 4, the
// remainder", "the second product line, the first figure".
/** @param {Blank} blank */
export function figureName(blank) {
  const {line, piece} = blank;
  switch (line.kind) {
  case 'binary':
    return 'the binary line, digit ' + (piece.figure + 1);
  case 'answer':
    return 'the answer';
  case 'row':
    return line.name + ', ' + (piece.figure === 2 ? 'the remainder' : 'the figure squared');
  default:
    return line.name + ', ' + (piece.figure === 0 ? 'the first figure' : 'factor ' + (piece.figure + 1));
  }
}

// What a blank asks, in words, once it is the student's turn: its name,
// then what it is worked from, by the figures already on the sheet
// ("row 3, the remainder of 2 squared modulo 7").  Only for the blank
// being worked, whose sources are all shown by then.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
export function question(model, blank) {
  const mod = figure(model.numbers.mod);
  const line = blank.line;
  const values = valuesOf(line);
  switch (line.kind) {
  case 'binary':
    return figureName(blank) + ' of 8, which stands for ' + figure(1n << BigInt(7 - blank.piece.figure));
  case 'answer':
    return 'the answer: ' + exerciseWords(model.numbers);
  case 'row':
    return line.name + ', the remainder of ' + values[0] + ' squared modulo ' + mod;
  default:
    break;
  }
  if (line.place === 0 && model.sheet.picked.length === 0) {
    return line.name + ', the chain\u2019s first figure: 1, as the power is 0';
  }
  if (line.place === 0) {
    return line.name + ', factor ' + (blank.piece.figure + 1) + ' of ' + (values.length - 1) + ': the ' +
      ordinals[blank.piece.figure] + ' picked row\u2019s figure';
  }
  const before = valuesOf(lineOf(model, String(Number(line.id) - 1)));
  const times = before.length > 2 ? before[0] + ' times ' + before[1] : before[0];
  return line.name + ', the first figure: ' + times + ' modulo ' + mod;
}

// An exercise's numbers as a link and a try sheet's data-numbers hold
// them: "7,123,221".
/** @param {Numbers} numbers */
export function numbersText(numbers) {
  return [numbers.number, numbers.power, numbers.mod].map(figure).join(',');
}

// An exercise in words: "7 to the power 123 modulo 221", a negative
// number in brackets, as the sheet writes its power: "(-3) to the power 4
// modulo 7" is (-3)^4, not -(3^4).
/** @param {Numbers} numbers */
export function exerciseWords(numbers) {
  return factor(numbers.number) + ' to the power ' + figure(numbers.power) + ' modulo ' + figure(numbers.mod);
}

// A try sheet's summary in words a student can copy to a teacher:
// "7 to the power 123 modulo 221, level 2: 7 of 9 figures right at the
// first try. Slips: row 4, the remainder; the answer."
/**
 * @param {Numbers} numbers
 * @param {number} level
 * @param {Summary} done
 */
export function summaryWords(numbers, level, done) {
  const all = done.total === 1 ? 'the one figure' : done.total === 2 ? 'both figures' : 'all ' + done.total + ' figures';
  const count = done.right === done.total ? all + ' right at the first try.'
    : countWords(done, ' figures') + '.';
  const slips = done.slips.length > 0 ? ' Slips: ' + done.slips.join('; ') + '.' : '';
  return exerciseWords(numbers) + (level === 0 ? ', practice: ' : ', level ' + level + ': ') + count + slips;
}

// A try sheet's title: practice's own ("Practice sheet 4"), its place in
// a set of several, or "Try this sheet"; then the exercise in words.
/**
 * @param {string | null} own
 * @param {number} index
 * @param {number} count
 * @param {string} exercise
 */
export function sheetTitle(own, index, count, exercise) {
  return (own ?? (count > 1 ? 'Exercise ' + (index + 1) + ' of ' + count : 'Try this sheet')) + ': ' + exercise;
}

// What a screen reader is told as a try sheet opens: its title, its level
// or a practice sheet's plan, and its blanks.
/**
 * @param {string} title
 * @param {string | null} plan
 * @param {number} level
 * @param {number} blanks
 */
export function startWords(title, plan, level, blanks) {
  return title + (plan === null ? ', level ' + level + ': ' : '. ' + plan + ' ') + blanks +
    (blanks === 1 ? ' blank' : ' blanks') + '. Write each figure and press Enter.';
}

// Figures counted: "7 of 9 figures right at the first try, 1 at the
// second, 1 shown"; noun: what they are called after "of 9", or ''.
/**
 * @param {Counts} done
 * @param {string} [noun]
 */
export function countWords(done, noun = '') {
  return done.right + ' of ' + done.total + noun + ' right at the first try' +
    (done.second > 0 ? ', ' + done.second + ' at the second' : '') +
    (done.shown > 0 ? ', ' + done.shown + ' shown' : '');
}

// A level in words, as a try sheet and a worksheet say it: "Level 2:
// every product line: ...".
/** @param {number} level */
export function levelWords(level) {
  if (level === 0) {
    return 'Practice: the blanks that your own work calls for.';
  }
  return 'Level ' + level + ': ' + levels[level - 1].blanks + '.';
}

// A set's summary: each exercise in words, with its try sheet's summary,
// or null for one that could not be worked.
/**
 * @param {{words: string, done: Summary | null}[]} exercises
 * @param {number} level
 */
export function setSummaryWords(exercises, level) {
  /** @type {string[]} */
  const notes = [];
  /** @type {Summary[]} */
  const done = [];
  exercises.forEach((exercise, i) => {
    const name = 'exercise ' + (i + 1) + ' (' + exercise.words + ')';
    if (!exercise.done) {
      notes.push(name + ' could not be worked');
      return;
    }
    done.push(exercise.done);
    if (exercise.done.slips.length > 0) {
      notes.push(name + ': ' + exercise.done.slips.join(', '));
    }
  });
  const words = 'The set, ' + exercises.length + ' exercises at level ' + level + ': ' +
    countWords(sumOf(done), ' figures') + '.';
  return words + (notes.length > 0 ? ' ' + notes.map((note) => note.charAt(0).toUpperCase() + note.slice(1) + '.')
    .join(' ') : '');
}
