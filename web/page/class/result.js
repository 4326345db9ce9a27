// A student's result at the end of a class set, to hand in: the name, the
// date, each exercise's figures right at the first try, at the second and
// shown, and the result code (data-code), also as a QR code, with Copy
// result and Print; kept
// in this browser for the class, so that the student finds it again on
// the class link after a reload.

import {dayOf, encodeShort, nameCheck} from '../common/class/code.js';
import {plainName} from '../common/class/draw.js';
import {stepsOf} from '../common/class/results.js';
import {classId, keptAs} from '../common/class/settings.js';
import {triedWords} from '../common/try/tried.js';
import * as router from '../router.js';
import {store} from '../store.js';
import {copyText} from '../view/copy.js';
import {printOnly} from '../view/print-only.js';
import {qrImage} from '../view/qr.js';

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
  return /** @type {KeptResult[]} */ (store.read('class-results', keptAs(settings)).data);
}

// The result kept in place of any earlier one of the same name; whether
// this browser kept it (where it keeps nothing, the code is on the page
// to copy all the same).
/**
 * @param {ClassSettings} settings
 * @param {KeptResult} result
 */
function keepResult(settings, result) {
  const others = keptResults(settings).filter((each) => plainName(each.name) !== plainName(result.name));
  return store.write('class-results', keptAs(settings), [...others, result]);
}

// The code in groups of four, to read out or type.
/** @param {string} code */
function grouped(code) {
  return code.replace(/(.{4})(?=.)/g, '$1 ');
}

// A result drawn: .class-result with data-code, and its Copy result.
/** @param {KeptResult} result */
export function resultElement(result) {
  const part = document.createElement('section');
  part.className = 'class-result';
  part.dataset.code = result.code;
  part.setAttribute('aria-label', 'Result to hand in');
  const title = document.createElement('h3');
  const titleWords = 'Result to hand in: ' + result.name + ', ' + result.day;
  title.textContent = titleWords;
  const list = document.createElement('ul');
  list.append(...result.lines.map((line) => Object.assign(document.createElement('li'), {textContent: line})));
  const code = document.createElement('p');
  code.className = 'result-code';
  code.append('Result code: ', Object.assign(document.createElement('code'), {textContent: grouped(result.code)}));
  // The code for a phone's camera: where the page is served, the address
  // that adds it to the teacher's table; else the code itself.
  const carried = router.resultLink(result.code);
  const qr = document.createElement('p');
  qr.className = 'result-qr';
  qr.dataset.carries = carried;
  qr.append(qrImage(carried, 'QR code of the result code'), Object.assign(document.createElement('span'), {
    textContent: carried === result.code ? 'Or let your teacher scan this: it holds the result code.'
      : 'Or let your teacher scan this: it opens the teacher\u2019s page and adds the result code there.'}));
  const controls = document.createElement('p');
  const copied = Object.assign(document.createElement('span'), {className: 'copied'});
  copied.setAttribute('aria-live', 'polite');
  const copy = Object.assign(document.createElement('button'), {type: 'button', textContent: 'Copy result'});
  copy.addEventListener('click', () => copyText(titleWords + '\n' + result.lines.join('\n') +
    '\nResult code: ' + result.code, {note: copied, what: 'Result'}));
  const print = Object.assign(document.createElement('button'), {type: 'button', textContent: 'Print result'});
  print.addEventListener('click', () => printOnly(part));
  controls.append(copy, ' ', print, ' ', copied);
  part.append(title, list, code, qr, controls);
  return {part, copy};
}

// The result of a class set just worked, made and kept, as the set's end
// (try/records.js): Copy result takes the focus.  exercises: each as the
// set gave it, and how it was tried (null where it was not).
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @param {{text: string, tried: import('../common/try/tried.js').Tried | null}[]} exercises
 * @returns {import('../try/records.js').SetEnd}
 */
export function classResult(settings, name, exercises) {
  const day = dayOf(new Date());
  const code = encodeShort({classId: classId(settings), day, check: nameCheck(plainName(name)),
    exercises: exercises.map((each) => (each.tried ? stepsOf(each.tried) : null))});
  /** @type {KeptResult} */
  const result = {name, day, code, lines: exercises.map((each, i) => 'Exercise ' + (i + 1) + ': ' +
    (each.tried ? triedWords(each.tried) : each.text + ': not worked.'))};
  const kept = keepResult(settings, result);
  const made = resultElement(result);
  if (!kept) {
    made.part.append(Object.assign(document.createElement('p'), {className: 'not-kept',
      textContent: 'This browser keeps nothing for this page: copy the result now, before you leave it.'}));
  }
  return {element: made.part, focus: made.copy, told: 'Your result to hand in is below.',
    follows: 'Class set done. Next: Copy result, and hand it in.'};
}
