// The end of a try sheet (or of one that could not be tried): its
// summary, the program's own sheet shown with its explanation, the set's
// summary after its last exercise, the controls for what comes next, and
// what the focus and a screen reader meet there.

import {nextLevelOf} from '../common/try/model.js';
import {allRight} from '../common/try/outcome.js';
import {summaryOfTried, triedOf, triedWords} from '../common/try/tried.js';
import {exerciseWords, levelWords, setSummaryWords} from '../common/try/words.js';
import {onceTold} from '../frames.js';
import * as state from '../state.js';
import * as earlierSheets from '../view/earlier.js';
import * as explanation from '../view/explain.js';
import * as runEnd from '../view/run-end.js';
import {draw} from '../view/rows.js';
import * as speech from '../view/speech.js';
import * as help from './help.js';
import {levelShown} from './sheet-view.js';

/**
 * @typedef {import('./records.js').Attempt} Attempt
 * @typedef {import('./records.js').TrySet} TrySet
 */

// Every blank written: how the sheet was tried told, then the summary,
// then the end.  last: how the last blank was judged, to be spoken before
// the summary.
/**
 * @param {TrySet} set
 * @param {Attempt} attempt
 * @param {string} last
 * @param {(tried: import('../common/try/tried.js').Tried) => void} tell
 */
export function allWritten(set, attempt, last, tell) {
  const model = /** @type {import('../common/try/model.js').TrySheet} */ (attempt.model);
  const tried = triedOf(model, attempt.outcomes, attempt.typed);
  attempt.exercise.tried = tried;
  tell(tried);
  attempt.levelLine?.replaceWith(levelShown(attempt.practice ? attempt.practice.plan : levelWords(set.level)));
  attempt.check?.remove();
  attempt.check = null;
  finished(set, attempt, null, triedWords(tried), allRight(summaryOfTried(tried)), last);
}

// The exercise in words, as its summary names it.
/** @param {import('./records.js').Exercise} exercise */
function wordsOf(exercise) {
  return exercise.sheet && exercise.tried ? exerciseWords(exercise.sheet) : exercise.text;
}

// The program's sheet for the exercise, drawn after its try sheet, with
// its explanation.
/** @param {Attempt} attempt */
function showSheet(attempt) {
  const exercise = attempt.exercise;
  if (!exercise.output) {
    return;
  }
  const shown = document.createElement('div');
  shown.className = 'sheet tried-sheet';
  draw(shown, exercise.output);
  attempt.section.after(shown);
  if (exercise.sheet && !exercise.explained) {
    exercise.explained = explanation.make(exercise.sheet);
  }
  if (exercise.explained) {
    shown.after(exercise.explained);
  }
  attempt.sheetShown = shown;
}

// A summary on the page, which a keyboard can be sent back to (Clear
// sends the focus there).
/**
 * @param {HTMLElement} section
 * @param {string} className
 * @param {string} words
 */
function summaryLine(section, className, words) {
  const line = document.createElement('p');
  line.className = className;
  line.tabIndex = -1;
  line.textContent = words;
  section.append(line);
  return line;
}

// The end, for a try sheet done (said: its summary in words) or refused
// (refused says why); last: how the last figure was judged.
/**
 * @param {TrySet} set
 * @param {Attempt} attempt
 * @param {string | null} refused
 * @param {string | null} said
 * @param {boolean} clean every figure right at the first try
 * @param {string} last
 */
export function finished(set, attempt, refused, said, clean, last) {
  const summaries = said === null ? [] : [said];
  /** @type {HTMLElement | null} */
  let lowest = said === null ? null : summaryLine(attempt.section, 'try-summary', said);
  attempt.summaryLine = lowest;
  attempt.ended = true;
  showSheet(attempt);
  const lastOfSet = set.index === set.exercises.length - 1;
  if (lastOfSet && set.exercises.length > 1) {
    const whole = setSummaryWords(set.exercises.map((exercise) =>
      ({words: wordsOf(exercise), done: exercise.tried && summaryOfTried(exercise.tried)})), set.level);
    lowest = summaryLine(attempt.section, 'set-summary', whole);
    attempt.summaryLine = attempt.summaryLine || lowest;
    summaries.push(whole);
  }
  const policy = set.policy;
  const setEnd = lastOfSet && policy.end ? policy.end(set.exercises.map((exercise) => exercise.text)) : null;
  if (setEnd) {
    attempt.section.append(setEnd.element);
    summaries.push(setEnd.told);
  }
  help.putBack();
  state.show('try', 'done');
  const sheet = attempt.exercise.sheet;
  const nextLevel = clean && set.exercises.length === 1 && sheet && policy.leavesFreely && !policy.practice
    ? nextLevelOf(sheet, set.level) : null;
  runEnd.showTryControls(!lastOfSet, nextLevel, policy.leavesFreely, !policy.practice);
  if (said !== null) {
    // The next step named as it takes the focus, then what was told, in
    // order, and what follows, once the focus has been told (two frames
    // on): described by them, a button was read twice by Orca in Chromium,
    // once more as it went to browse mode; told in the same frame, the
    // focus was not told at all there.
    lowest?.scrollIntoView({block: 'nearest'});
    const tellAll = (/** @type {string} */ follows) => onceTold(() => {
      if (attempt.live) {
        speech.speak([last, ...summaries, follows].join(' '));
      }
    });
    if (setEnd) {
      // A set's own end (a class set's result) takes the focus once the
      // last blank's figure has been told: before, Orca in Firefox met the
      // figure's change after the focus, and took its reading place back
      // into the sheet, so that reading up from Copy result never reached
      // the code above it.
      runEnd.say(setEnd.follows);
      onceTold(() => {
        if (attempt.live) {
          setEnd.focus.focus();
          tellAll(setEnd.follows);
        }
      });
    } else {
      tellAll(runEnd.focusNextTry());
    }
  } else {
    runEnd.say('This exercise could not be tried.');
    (lastOfSet ? runEnd.wayOut() : runEnd.tryButtons.nextExercise).focus();
    speech.speak(refused + (summaries.length ? ' ' + summaries[0] : ''));
  }
}

// A try sheet taken off the page: a finished one (and its program's
// sheet) kept with the earlier sheets; one not finished dropped, its
// blanks unwritten, though a run's own sheet that it withheld is kept.
/** @param {Attempt} attempt */
export function putAway(attempt) {
  const each = attempt.exercise;
  if (attempt.ended) {
    earlierSheets.keepTry(attempt.section);
    if (attempt.sheetShown && each.output) {
      earlierSheets.keep(each.output, each.explained, runEnd.words(/** @type {number} */ (each.status)), each.link);
      attempt.sheetShown.remove();
    }
  } else {
    attempt.section.remove();
    if (each.fromRun && each.output) {
      earlierSheets.keep(each.output, each.explained, runEnd.words(0), each.link);
    }
  }
}
