// Try sheets, where the student works the sheet: the one holder of what is
// being tried, a set of exercises at a level and the try sheet on the
// page.  Exercises come from a worked run ("Try this sheet"), a link
// (#try=7,123,221;3,5,7&level=2) or "New exercise"; every exercise of a
// set is worked out of sight first, so that it prints as a worksheet with
// empty boxes.  Each is shown as its try sheet (try/sheet-view.js), written
// (try/writing.js), and ended (try/end.js); then it is kept with the
// earlier sheets, with the program's sheet for its numbers.

import {mostExercises} from '../common/links/exercise-link.js';
import {newExercise as drawExercise} from '../common/try/exercises.js';
import {nextLevelOf, trySheet} from '../common/try/model.js';
import {exerciseWords, levelWords, numbersText, sheetTitle, startWords} from '../common/try/words.js';
import {onceTold} from '../frames.js';
import * as router from '../router.js';
import {cannotStart} from '../run/program.js';
import * as runs from '../run/run.js';
import * as state from '../state.js';
import * as keepInView from '../view/in-view.js';
import * as runEnd from '../view/run-end.js';
import * as speech from '../view/speech.js';
import * as view from '../view/view.js';
import * as end from './end.js';
import * as help from './help.js';
import {printable} from './print.js';
import {freshAttempt} from './records.js';
import {exercise, prepare, refusal} from './set-exercises.js';
import {checkButton, drawSheet, keyLinkRow, levelPicker, levelShown, trySection} from './sheet-view.js';
import * as told from './told.js';
import * as writing from './writing.js';

/**
 * @typedef {import('./records.js').Exercise} Exercise
 * @typedef {import('./records.js').TrySet} TrySet
 * @typedef {import('./records.js').Attempt} Attempt
 * @typedef {import('./records.js').SetPolicy} SetPolicy
 * @typedef {import('../common/links/exercise-link.js').TryLink} TryLink
 * @typedef {import('./told.js').Trying} Trying
 * @typedef {import('./records.js').From} From
 */

/** @type {TrySet | null} */
let currentSet = null;
/** @type {Attempt | null} */
let attempt = null;
// The level last chosen: the next try sheet starts there.
let chosenLevel = 1;
// How many try sheets the page has shown, for their elements' ids.
let shownCount = 0;

writing.onJudged((written) => {
  const current = currentSet;
  if (current && written === attempt) {
    told.tellTrying({tries: written.outcomes.map((each) => [...each]), typed: written.typed.map((each) => [...each])},
      {policy: current.policy, index: current.index});
  }
});

writing.onDone((written, last) => {
  const current = currentSet;
  if (current && written === attempt) {
    end.allWritten(current, written, last, (tried) => told.tellTried(tried, {policy: current.policy,
      index: current.index, model: /** @type {import('../common/try/model.js').TrySheet} */ (written.model)}));
  }
});
// The level is locked once a figure is sent: a student cannot look at an
// easier level's figures and come back.
writing.onSent((written) => {
  if (currentSet && written === attempt && written.picker) {
    written.levelLine = levelShown(levelWords(currentSet.level));
    written.picker.replaceWith(written.levelLine);
    written.picker = null;
  }
});

// An exercise's try sheet at the set's level, or as practice makes it.
/** @param {Exercise} each */
function modelOf(each) {
  const practice = currentSet?.policy.practice;
  return !each.sheet || !currentSet ? null
    : practice ? practice.sheetOf(each.sheet)?.model ?? null : trySheet(each.sheet, currentSet.level);
}

// A set that a student chose, or a link gave: bound where the link named
// its level.
/** @type {SetPolicy} */
const freeSet = {bound: false, note: '', leavesFreely: true, name: '', end: null};

/** @type {From} */
const atStart = {index: 0, tried: [], trying: null};

/**
 * @param {Exercise[]} exercises
 * @param {number} level
 * @param {SetPolicy} [policy]
 * @param {From} [from]
 */
function begin(exercises, level, policy = freeSet, from = atStart) {
  exercises.forEach((each, i) => {
    each.tried = from.tried[i] ?? null;
  });
  /** @type {TrySet} */
  const mine = {exercises, index: from.index, level, policy};
  currentSet = mine;
  state.show('try', 'making');
  prepare(exercises).then(() => {
    if (currentSet === mine) {
      printable(mine, modelOf, refusal, {student: policy.name});
      show(mine, from.trying);
    }
  }, (error) => {
    if (currentSet === mine) {
      currentSet = null;
      cannotStart(error);
    }
  });
}

// The exercise at the set's index, as a try sheet at the set's level;
// where it was left, its tries so far put back.
/**
 * @param {TrySet} current
 * @param {Trying | null} [trying]
 */
function show(current, trying = null) {
  const each = current.exercises[current.index];
  const policy = current.policy;
  const practice = policy.practice && each.sheet ? policy.practice.sheetOf(each.sheet) : null;
  const model = practice ? practice.model : modelOf(each);
  const titleWords = sheetTitle(policy.practice?.title ?? null, current.index, current.exercises.length,
    model ? exerciseWords(model.numbers) : each.text);
  const section = trySection(++shownCount, each.numbers ? each.numbers.join(',') : each.text, current.level,
    titleWords);
  view.transcript.after(section);
  const mine = freshAttempt(each, model, section, shownCount);
  mine.practice = practice;
  attempt = mine;
  if (!model) {
    const refused = document.createElement('p');
    refused.className = 'cannot';
    refused.textContent = refusal(each);
    section.append(refused);
    end.finished(current, mine, refusal(each), null, false, '');
    return;
  }
  const drawn = drawSheet(model, (input) => writing.listen(mine, input), practice?.working);
  Object.assign(mine, {inputs: drawn.inputs, rows: drawn.rows, readBacks: drawn.readBacks, laters: drawn.laters});
  mine.picker = policy.bound ? null : levelPicker(current.level, chooseLevel);
  const levelText = practice ? practice.plan : levelWords(current.level);
  mine.levelLine = mine.picker ?? levelShown(levelText);
  mine.check = checkButton(() => writing.sendWritten(mine));
  section.append(mine.levelLine, drawn.pre, mine.check);
  if (policy.leavesFreely && !practice) {
    section.append(keyLinkRow(router.keyLink(current.exercises.flatMap((each) => (each.numbers ? [each.numbers] : [])))));
  }
  help.putAway();
  state.show('try');
  runEnd.showTryControls(false, null, policy.leavesFreely, !practice);
  runEnd.say(policy.note);
  const start = startWords(titleWords, practice?.plan ?? null, current.level, model.blanks.length);
  if (trying) {
    writing.resume(mine, trying, start);
  } else {
    writing.openNextBlank(mine, start);
  }
  const shown = policy.shown;
  if (shown) {
    speech.whenLoaded(() => onceTold(shown));
  }
}

// Changing the level starts the same exercise again with that level's
// blanks.
/** @param {number} level */
function chooseLevel(level) {
  if (!currentSet || !attempt) {
    return;
  }
  chosenLevel = level;
  currentSet.level = level;
  attempt.section.remove();
  attempt.live = false;
  attempt = null;
  printable(currentSet, modelOf, refusal, {student: currentSet.policy.name});
  show(currentSet);
}

// The try sheet off the page (kept with the earlier sheets where it was
// finished: end.js's putAway), and its set left.
export function leave() {
  const left = currentSet?.policy.left;
  if (left) {
    left();
  }
  if (!attempt) {
    currentSet = null;
    return;
  }
  keepInView.follow(null);
  end.putAway(attempt);
  attempt.live = false;
  attempt = null;
  help.putBack();
  runEnd.hideTryControls();
  runEnd.say('');
}

// The exercises of a try link.
/** @param {TryLink} found */
export function openLink(found) {
  leave();
  runs.leave();
  chosenLevel = found.level;
  if (found.exercises.length === 0) {
    runs.start();
    return;
  }
  begin(found.exercises.map((each) => exercise(each.text, each.numbers)), found.level, {...freeSet,
    bound: found.bound, note: found.more ? 'This link names more than ' + mostExercises + ' exercises: the first ' +
      mostExercises + ' are here.' : ''});
}

// A set of its own kind (a class's), at a level, its policy saying what it
// is bound to, offers and does at its end; begun where it was left.
/**
 * @param {string[][]} set
 * @param {number} level
 * @param {SetPolicy} policy
 * @param {From} [from] where it was left
 */
export function openSet(set, level, policy, from = atStart) {
  leave();
  runs.leave();
  begin(set.map((numbers) => exercise(numbers.join(' '), numbers)), level, policy, from);
}

// A try sheet on the finished run's numbers: its sheet is withheld, not
// worked again.
export function fromRun() {
  const sheet = view.finishedSheet();
  if (!sheet || !trySheet(sheet, chosenLevel)) {
    return;
  }
  const numbers = numbersText(sheet).split(',');
  const taken = view.withhold();
  begin([{...exercise(numbers.join(' '), numbers), output: taken.output, status: 0, sheet: taken.sheet,
    explained: taken.explained, link: taken.link, fromRun: true}], chosenLevel);
}

/** @param {number} level */
function newExerciseAt(level) {
  const worked = attempt?.exercise.sheet ?? null;
  leave();
  const picked = drawExercise(Math.random, worked && {number: Number(worked.number), power: Number(worked.power),
    mod: Number(worked.mod)});
  const numbers = [picked.number, picked.power, picked.mod].map(String);
  begin([exercise(numbers.join(' '), numbers)], level);
}

export function newExercise() {
  newExerciseAt(currentSet ? currentSet.level : chosenLevel);
}

// The level that Next level offers: the next that leaves other blanks.
export function nextLevel() {
  const sheet = attempt?.exercise.sheet;
  const next = sheet && currentSet ? nextLevelOf(sheet, currentSet.level) : null;
  if (next !== null) {
    chosenLevel = next;
    newExerciseAt(chosenLevel);
  }
}

// The next exercise of the set, once one is finished.
export function nextExercise() {
  const current = currentSet;
  if (!attempt?.ended || !current || current.index >= current.exercises.length - 1) {
    return;
  }
  leave();
  currentSet = current;
  current.index++;
  show(current);
}

// Back to the try sheet: its blank being written, or its summary.
export function focus() {
  if (!attempt) {
    return;
  }
  const target = attempt.ended ? attempt.summaryLine : attempt.inputs[attempt.current];
  (target || runEnd.wayOut()).focus();
}
