// A practice sheet: the whole sheet's try sheet with only the blanks that
// fading.js keeps for the student left blank; the other steps of each
// skill the student has started shown worked, each line with its working
// in small print; and the plan of the sheet in words, said above it
// ("Blank today: the answer, 1 of the 5 products; worked: the other
// products; given: the rows picked, the squares, the binary line.").

import {trySheet} from '../try/model.js';
import {hint, worked} from '../try/hints.js';
import {skillOf} from '../try/skills.js';
import {practiceBlanks, startedSkills, startOrder} from './fading.js';

/**
 * @typedef {import('../sheet/read.js').Sheet} Sheet
 * @typedef {import('../try/model.js').TrySheet} TrySheet
 * @typedef {import('../try/model.js').TryLine} TryLine
 * @typedef {import('../try/model.js').Blank} Blank
 * @typedef {import('../try/skills.js').Skill} Skill
 * @typedef {import('./fading.js').Progress} Progress
 * @typedef {object} Practice
 * @property {TrySheet} model the sheet as the student meets it
 * @property {string} plan its plan in words
 * @property {Map<TryLine, string>} working each line with a worked step, and its working
 * @property {Skill[]} started
 */

// The level a practice sheet carries in its tried record: no fixed level.
export const practiceLevel = 0;

// Each skill in the plan's words: all its steps, and some of them.
/** @type {Record<Skill, [string, string]>} */
const planNames = {binary: ['the binary line', 'binary digits'], square: ['the squares', 'squares'],
  pick: ['the rows picked', 'rows picked'], multiply: ['the products', 'products'],
  answer: ['the answer', 'figures of the answer']};

// "1 of the 7 squares": a skill's blanks of its steps, in words; all of
// them, or its one step, need no count.
/**
 * @param {Skill} skill
 * @param {number} blank
 * @param {number} steps
 */
function partWords(skill, blank, steps) {
  const [all, some] = planNames[skill];
  return blank === steps ? all : blank + ' of the ' + steps + ' ' + some;
}

// A worked line's working: what the sheet's step is, with its figure.
/**
 * @param {TrySheet} whole
 * @param {Blank} step the line's first worked step
 */
function workingOf(whole, step) {
  const line = step.line;
  if (line.kind === 'binary') {
    return hint(whole, step).replace(/; this one stands for \d+/, '');
  }
  if (line.kind === 'answer') {
    const why = hint(whole, step);
    return 'The answer is ' + step.value + ': ' + why[0].toLowerCase() + why.slice(1);
  }
  if (line.kind === 'product' && line.place === 0) {
    return hint(whole, step).replace(/ This figure is row \d+\u2019s\.$/, '');
  }
  return worked(whole, step).replace(/^the figure is /, '');
}

// The practice sheet of a worked sheet for what the student has shown,
// or null where the sheet ends on no answer.
/**
 * @param {Sheet} sheet
 * @param {Progress} progress
 * @returns {Practice | null}
 */
export function practiceSheet(sheet, progress) {
  const whole = trySheet(sheet, 4);
  if (!whole) {
    return null;
  }
  const started = startedSkills(progress);
  const kept = new Set(practiceBlanks(whole, progress).map(({blank}) => blank.piece));
  /** @type {Map<TryLine, Blank>} */
  const firstWorked = new Map();
  for (const step of whole.blanks) {
    if (!kept.has(step.piece) && started.includes(skillOf(whole, step)) && !firstWorked.has(step.line)) {
      firstWorked.set(step.line, step);
    }
  }
  // The same lines, each figure blank only where it is kept; a copy of a
  // figure no longer blank is on the sheet from the start.
  const lines = whole.lines.map((line) => ({...line, pieces: line.pieces.map((piece) =>
    (typeof piece === 'string' ? piece : {...piece, blank: kept.has(piece)}))}));
  /** @type {Blank[]} */
  const blanks = [];
  /** @type {Map<TryLine, string>} */
  const working = new Map();
  whole.lines.forEach((line, i) => {
    for (const piece of lines[i].pieces) {
      if (typeof piece !== 'string' && piece.blank) {
        blanks.push({line: lines[i], piece, value: piece.value, index: blanks.length});
      }
    }
    const step = firstWorked.get(line);
    if (step) {
      working.set(lines[i], workingOf(whole, step));
    }
  });
  const model = {...whole, level: practiceLevel, lines, blanks};
  return {model, plan: planOf(whole, kept, started), working, started};
}

// The plan in words: the blanks of each started skill, the steps shown
// worked with their working, and the skills not started, on the sheet as
// the program writes them; each from the answer back, the order in which
// they start.
/**
 * @param {TrySheet} whole
 * @param {Set<unknown>} kept
 * @param {Skill[]} started
 */
function planOf(whole, kept, started) {
  /** @type {string[][]} */
  const [blank, shown, given] = [[], [], []];
  for (const skill of startOrder) {
    const steps = whole.blanks.filter((step) => skillOf(whole, step) === skill);
    const left = steps.filter((step) => kept.has(step.piece)).length;
    if (steps.length === 0) {
      continue;
    }
    if (!started.includes(skill)) {
      given.push(planNames[skill][0]);
      continue;
    }
    if (left > 0) {
      blank.push(partWords(skill, left, steps.length));
    }
    if (left < steps.length) {
      shown.push(left > 0 ? 'the other ' + planNames[skill][1] : planNames[skill][0]);
    }
  }
  return 'Blank today: ' + blank.join(', ') + (shown.length ? '; worked: ' + shown.join(', ') : '') +
    (given.length ? '; given: ' + given.join(', ') : '') + '.';
}
