// Practice (#practice): one sheet at a time, each made for what the
// student has shown (common/practice/): its blanks the steps their own
// work calls for, the rest shown worked, its plan said above it; at its
// end one question, their progress, and Next sheet.  What practice knows
// of the student is one record in the device store, read once a visit and
// written after each sheet; the sheet being worked is kept beside it as
// each figure is judged, so that a reload goes on with it.  The first
// tries of every try sheet outside a class set (a level chosen, a
// teacher's link) feed the same record.  Nothing leaves the device.

import {bandOf, percentOf} from '../common/practice/model.js';
import {practiceLevel, practiceSheet} from '../common/practice/plan.js';
import {questionOf} from '../common/practice/questions.js';
import {afterQuestion, afterSheet, freshRecord, progressOf} from '../common/practice/record.js';
import {newExercise as drawExercise} from '../common/try/exercises.js';
import {byId} from '../elements.js';
import {beforePaint} from '../frames.js';
import * as router from '../router.js';
import * as state from '../state.js';
import {store} from '../store.js';
import {leave as leaveTry, openSet} from '../try/set.js';
import {onTried, onTrying} from '../try/told.js';
import * as speech from '../view/speech.js';
import * as progress from './progress.js';
import {questionElement} from './question.js';

/**
 * @typedef {import('../common/practice/record.js').Practised} Practised
 * @typedef {import('../common/practice/questions.js').Question} Question
 * @typedef {import('../try/records.js').SetPolicy} SetPolicy
 * @typedef {{policy: SetPolicy, numbers: string[], question: Question | null, told: string}} Sheet
 *   the practice sheet on the page: its set's policy, its numbers, and once tried, its question
 *   and what its end tells of the student's progress
 */

const section = byId('practice');
const notice = byId('practice-notice');
const chooseLevel = /** @type {HTMLAnchorElement} */ (byId('choose-level'));
const forget = /** @type {HTMLButtonElement} */ (byId('forget-progress'));
const asking = byId('forget-asking');
const forgetYes = byId('forget-yes');
const forgetNo = byId('forget-no');

// What practice knows of the student, read from the device once a visit;
// whether the device keeps it (not where storage is off or full, nor over
// a record that a newer version of the page wrote).
/** @type {Practised} */
let record = freshRecord();
let loaded = false;
let keeps = true;
/** @type {Sheet | null} */
let sheet = null;

const notKept = 'This browser keeps nothing for this page, so practice adapts to you for this visit only.';

// The record read, once; what could not be read said in one line.
function load() {
  if (loaded) {
    return;
  }
  loaded = true;
  const got = store.read('practice', '');
  record = got.kept === 'kept' ? /** @type {Practised} */ (got.data) : freshRecord();
  keeps = got.kept !== 'off' && got.kept !== 'newer';
  notice.textContent = got.kept === 'unreadable' ? 'The progress kept in this browser could not be read, so ' +
    'practice starts afresh.' : got.kept === 'newer' ? 'The progress kept in this browser was written by a newer ' +
    'version of this page: this one leaves it as it is, and practice starts afresh for this visit.'
    : got.kept === 'off' ? notKept : '';
  notice.hidden = notice.textContent === '';
}

// The record kept, and its picture drawn again.  (The browser is not
// asked to keep the storage for good: Firefox asks the student in a
// prompt over the page, which a screen reader then reads amid the sheet.)
function keep() {
  if (keeps && !store.write('practice', '', record)) {
    keeps = false;
    notice.textContent = notKept;
    notice.hidden = false;
  }
  progress.draw(record);
}

// A sheet tried: each skill it had blanks of observed once, from first
// tries, and each slip counted; a practice sheet's question chosen, on
// the weakest skill as the sheet began.
onTried((tried, where) => {
  const own = sheet && where.policy === sheet.policy ? sheet : null;
  if (!where.model || !own && where.policy.end) {
    return;
  }
  load();
  const before = progressOf(record);
  record = afterSheet(record, where.model, tried.blanks.map((blank) => [blank.outcome === 'first' ? 'right' : 'wrong']),
    tried.blanks.map((blank) => blank.slip ?? null));
  keep();
  if (own) {
    store.write('practice-sheet', '', null);
    own.question = questionOf(where.model, before, new Set(tried.blanks.filter((blank) => blank.outcome !== 'first')
      .map((blank) => blank.key)));
    own.told = 'Your progress: ' + [...new Set(tried.blanks.map((blank) => blank.skill))].map((skill) => {
      const p = record.skills[skill]?.p ?? 0;
      return progress.tracedNames[skill].toLowerCase() + ', ' + bandOf(p) + ', ' + percentOf(p) + ' %';
    }).join('; ') + '.';
  }
});
// Each figure judged on a practice sheet: its tries so far kept.
onTrying((trying, where) => {
  if (sheet && where.policy === sheet.policy) {
    store.write('practice-sheet', '', {numbers: sheet.numbers, trying});
  }
});

// A practice sheet's end: its question, and Next sheet, which takes the
// focus.
/** @returns {import('../try/records.js').SetEnd} */
function endOf() {
  const own = /** @type {Sheet} */ (sheet);
  const element = document.createElement('div');
  element.className = 'practice-end';
  const question = own.question;
  if (question) {
    element.append(questionElement(question, (right) => {
      record = afterQuestion(record, question.skill, right);
      keep();
    }));
  }
  const row = document.createElement('p');
  const next = document.createElement('button');
  next.type = 'button';
  next.className = 'next-sheet';
  next.textContent = 'Next sheet';
  next.addEventListener('click', () => nextSheet(own.numbers));
  // Taking the focus brings Next sheet into view; the question above it
  // is brought in with it, where both fit the screen.
  next.addEventListener('focus', () => beforePaint(() => {
    if (element.getBoundingClientRect().height <= window.innerHeight) {
      element.scrollIntoView({block: 'nearest'});
    }
  }), {once: true});
  row.append(next);
  element.append(row);
  return {element, focus: next, told: own.told + (question ? ' One question waits above Next sheet: ' +
    question.asked : ''), follows: 'Next: Next sheet.'};
}

// A practice sheet opened: its numbers, and where it was left.
/**
 * @param {string[]} numbers
 * @param {import('../try/told.js').Trying | null} trying
 */
function openSheet(numbers, trying) {
  /** @type {SetPolicy} */
  const policy = {bound: true, note: keeps ? '' : 'Practice adapts for this visit only: this browser cannot keep it.',
    leavesFreely: true, name: '', end: endOf, left: () => {
      section.hidden = true;
    }, practice: {title: 'Practice sheet ' + (record.sheets + 1),
      sheetOf: (worked) => practiceSheet(worked, progressOf(record))}};
  openSet([numbers], practiceLevel, policy, {index: 0, tried: [], trying});
  sheet = {policy, numbers, question: null, told: ''};
  chooseLevel.href = router.tryLink([numbers]);
  section.hidden = false;
}

// The next sheet: a new exercise by New exercise's rules, kept as the
// sheet being worked before it is shown.
/** @param {string[] | null} previous */
function nextSheet(previous) {
  const [number, power, mod] = previous ? previous.map(Number) : [];
  const picked = drawExercise(Math.random, previous ? {number, power, mod} : null);
  const numbers = [picked.number, picked.power, picked.mod].map(String);
  store.write('practice-sheet', '', {numbers, trying: null});
  openSheet(numbers, null);
}

// The Practice screen put up: the sheet being worked, where it was left,
// or the next.
export function open() {
  load();
  state.show('practice', 'making');
  progress.draw(record);
  section.hidden = false;
  const kept = /** @type {{numbers: string[], trying: import('../try/told.js').Trying | null} | null} */
    (store.read('practice-sheet', '').data);
  if (kept) {
    openSheet(kept.numbers, kept.trying);
  } else {
    nextSheet(null);
  }
}

export function leave() {
  leaveTry();
  section.hidden = true;
  sheet = null;
}

// Forget my progress, once asked: a fresh record, kept in place of the
// one before.
forget.addEventListener('click', () => {
  asking.hidden = false;
  forgetNo.focus();
});
forgetNo.addEventListener('click', () => {
  asking.hidden = true;
  forget.focus();
});
forgetYes.addEventListener('click', () => {
  record = freshRecord();
  keep();
  asking.hidden = true;
  forget.focus();
  speech.speak('Your progress is forgotten: the next sheet starts practice from the beginning.');
});
