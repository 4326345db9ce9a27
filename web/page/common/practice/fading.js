// Which figures of a practice sheet are left blank, from what the student
// has shown (model.js's estimates): the steps of the working faded from
// the answer backwards, one skill at a time, each skill's own steps by its
// estimate; the rest shown worked.  A skill the student slips on keeps
// its steps worked but one, the probe, where the slip would show.

import {rowPower} from '../sheet/figures.js';
import {skillOf} from '../try/skills.js';
import {tracing} from './model.js';

/**
 * @typedef {import('../try/model.js').TrySheet} TrySheet
 * @typedef {import('../try/model.js').Blank} Blank
 * @typedef {import('../try/skills.js').Skill} Skill
 * @typedef {object} Progress what practice knows of a student, skill by skill
 * @property {Partial<Record<Skill, number>>} estimates each started skill's estimate
 * @property {Partial<Record<Skill, number>>} seen the sheets each skill has been observed on
 */

// The order in which skills start: backwards through the working.
/** @type {readonly Skill[]} */
export const startOrder = ['answer', 'multiply', 'pick', 'square', 'binary'];

// The skills started: the answer from the first sheet; each after it
// once the one before has an estimate of at least one half, or has been
// seen on three sheets (so that one stuck skill holds back no other).
/**
 * @param {Progress} progress
 * @returns {Skill[]}
 */
export function startedSkills(progress) {
  /** @type {Skill[]} */
  const started = [];
  for (const skill of startOrder) {
    // Once started, a skill stays started, whatever its estimate.
    if (progress.estimates[skill] !== undefined) {
      started.push(skill);
      continue;
    }
    const before = started[started.length - 1];
    if (skill === startOrder[0] || before !== undefined && started.length === startOrder.indexOf(skill) &&
        ((progress.estimates[before] ?? 0) >= 0.5 || (progress.seen[before] ?? 0) >= 3)) {
      started.push(skill);
    }
    // A skill starts at most once a sheet: the next waits for it.
    break;
  }
  return started;
}

// The figures that the slips of a step would write there (slips.js's):
// for a row, its base squared whole, times the number, row 2, the number's
// power whole; for a picked row, the row read from the left, its number,
// its power, the rows beside it; for a product, the product whole and
// the power so far; for the answer, the last line's figures and the
// power whole.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 * @returns {bigint[]}
 */
export function slipFigures(model, blank) {
  const {number: n, mod: m, power: p} = model.numbers;
  const rows = model.sheet.rows.map((row) => row.value);
  const line = blank.line;
  const k = line.place;
  switch (line.kind) {
  case 'row': {
    const b = rows[k - 2];
    // (Row 2's figure is the number squared again only from row 4: at
    // row 3 it is the very figure squared.)
    return [b * b, n * b % m, ...k >= 4 ? [rows[1]] : [], ...k <= 6 ? [n ** rowPower(k)] : []];
  }
  case 'product': {
    const picked = model.sheet.picked;
    if (k === 0 && picked.length === 0) {
      // Power 0: the chain's one figure, 1, taken for the number or 0.
      return [n, 0n];
    }
    if (k === 0) {
      const row = picked[blank.piece.figure];
      const fromLeft = [...model.sheet.binary.digits].flatMap((digit, i) => (digit === '1' ? [i + 1] : []));
      return [rows[(fromLeft[blank.piece.figure] ?? row) - 1], BigInt(row), rowPower(row), rows[row - 2],
        rows[row]].filter((each) => each !== undefined);
    }
    const before = model.sheet.products[k - 1].factors;
    return [before[0] * (before[1] ?? 1n), picked.slice(0, k + 1).reduce((sum, row) => sum + (rowPower(row)), 0n)];
  }
  case 'answer': {
    const last = model.sheet.products[model.sheet.products.length - 1]?.factors ?? [];
    return [...last, ...p <= 20n ? [n ** p] : []];
  }
  default:
    return [];
  }
}

// Whether a step tells the slips apart from the right figure: none of
// their figures is it (a square already below the mod, say, shows no
// square left unreduced).
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 */
function showsSlip(model, blank) {
  const e = BigInt(blank.value);
  return slipFigures(model, blank).every((t) => t !== e);
}

// A skill's blanks: of its steps on the sheet, in order, none while it is
// not started, one below a half (the last step where a slip would show,
// else the last), the last half of them below mastery, all once mastered.
/**
 * @param {TrySheet} model
 * @param {Blank[]} steps
 * @param {number | undefined} p
 * @returns {Blank[]}
 */
function faded(model, steps, p) {
  if (p === undefined || steps.length === 0) {
    return [];
  }
  if (p >= tracing.mastered) {
    return steps;
  }
  if (p >= 0.5) {
    return steps.slice(steps.length - Math.ceil(steps.length / 2));
  }
  const probe = [...steps].reverse().find((step) => showsSlip(model, step)) ?? steps[steps.length - 1];
  return [probe];
}

// The blanks of a practice sheet, from the whole sheet (every figure a
// blank: level 4's try sheet) and what the student has shown: each blank
// kept, in order, with its skill.  A started skill with no estimate yet
// counts as at the start.
/**
 * @param {TrySheet} whole
 * @param {Progress} progress
 * @returns {{blank: Blank, skill: Skill}[]}
 */
export function practiceBlanks(whole, progress) {
  const started = startedSkills(progress);
  /** @type {Set<Blank>} */
  const kept = new Set();
  for (const skill of started) {
    const steps = whole.blanks.filter((blank) => skillOf(whole, blank) === skill);
    for (const blank of faded(whole, steps, progress.estimates[skill] ?? tracing.start)) {
      kept.add(blank);
    }
  }
  return whole.blanks.filter((blank) => kept.has(blank)).map((blank) => ({blank, skill: skillOf(whole, blank)}));
}
