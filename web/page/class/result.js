// A student's result at the end of a class set, to hand in: the name, the
// date, each exercise's figures right at the first try, at the second and
// shown, and the result code (data-code), with Copy result and Print; kept
// in this browser for the class, so that the student finds it again on
// the class link after a reload.

import {dayOf, encode} from '../common/class/code.js';
import {plainName} from '../common/class/draw.js';
import {outcomeOf} from '../common/class/results.js';
import {classId} from '../common/class/settings.js';
import {copyText} from '../view/copy.js';
import {keepList, keptList} from './kept.js';
import {printOnly} from '../view/print-only.js';

/**
 * @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings
 * @typedef {{name: string, day: string, lines: string[], code: string}} KeptResult
 */

// The results kept on this device for the class, newest last.
/**
 * @param {ClassSettings} settings
 * @returns {KeptResult[]}
 */
export function keptResults(settings) {
  return keptList('class-results', settings, (each) => typeof each?.code === 'string' &&
    typeof each.name === 'string' && Array.isArray(each.lines));
}

// The result kept in place of any earlier one of the same name; where
// this browser keeps nothing, its code is on the page to copy all the
// same.
/**
 * @param {ClassSettings} settings
 * @param {KeptResult} result
 */
function keepResult(settings, result) {
  const others = keptResults(settings).filter((each) => plainName(each.name) !== plainName(result.name));
  keepList('class-results', settings, [...others, result]);
}

// The code in groups of four, to read out or type.
/** @param {string} code */
function grouped(code) {
  return code.replace(/(.{4})(?=.)/g, '$1 ');
}

// A result drawn: .class-result with data-code.
/** @param {KeptResult} result */
export function resultElement(result) {
  const part = document.createElement('section');
  part.className = 'class-result';
  part.dataset.code = result.code;
  part.setAttribute('aria-label', 'Result to hand in');
  const title = document.createElement('h3');
  title.textContent = 'Result to hand in: ' + result.name + ', ' + result.day;
  const list = document.createElement('ul');
  list.append(...result.lines.map((line) => Object.assign(document.createElement('li'), {textContent: line})));
  const code = document.createElement('p');
  code.className = 'result-code';
  code.append('Result code: ', Object.assign(document.createElement('code'), {textContent: grouped(result.code)}));
  const controls = document.createElement('p');
  const copied = Object.assign(document.createElement('span'), {className: 'copied'});
  copied.setAttribute('aria-live', 'polite');
  const copy = Object.assign(document.createElement('button'), {type: 'button', textContent: 'Copy result'});
  copy.addEventListener('click', () => copyText(title.textContent + '\n' + result.lines.join('\n') +
    '\nResult code: ' + result.code, {note: copied, what: 'Result'}));
  const print = Object.assign(document.createElement('button'), {type: 'button', textContent: 'Print result'});
  print.addEventListener('click', () => printOnly(part));
  controls.append(copy, ' ', print, ' ', copied);
  part.append(title, list, code, controls);
  return part;
}

// The result of a class set just worked, made and kept.  exercises: each
// with its blanks' tries and its summary in words.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @param {{tries: import('../common/try/judge.js').Outcome[][], summary: string}[]} exercises
 */
export function classResult(settings, name, exercises) {
  const day = dayOf(new Date());
  const code = encode({classId: classId(settings), day, name,
    exercises: exercises.map((each) => each.tries.map(outcomeOf))});
  /** @type {KeptResult} */
  const result = {name, day, code, lines: exercises.map((each, i) => 'Exercise ' + (i + 1) + ': ' + each.summary)};
  keepResult(settings, result);
  return resultElement(result);
}
