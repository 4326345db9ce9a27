// What a student has shown of each skill, as practice traces it: for each
// skill an estimate of the chance that the student has it (knowledge
// tracing, with fixed parameters: no server, so none fitted to a class),
// updated once a sheet from the first tries at that skill's blanks.  With
// these numbers, three sheets in a row right at the first try master a
// skill from the start, which is the rule a teacher reads.  Besides the
// five steps of the working, two conditions are traced on the same
// blanks: negative figures (sign) and the edges, power 0 and a mod of 1
// or -1 (edge).

import {abs} from '../sheet/figures.js';
import {valuesOf, lineOf} from '../try/model.js';
import {skillOf, skills} from '../try/skills.js';

/**
 * @typedef {import('../try/model.js').TrySheet} TrySheet
 * @typedef {import('../try/model.js').Blank} Blank
 * @typedef {import('../try/skills.js').Skill} HostSkill
 * @typedef {'sign' | 'edge'} Condition
 * @typedef {HostSkill | Condition} Traced
 * @typedef {import('../try/outcome.js').Try} Try
 */

// The estimate's fixed parameters: where it starts, the chance of
// learning a skill between two sheets, of a right sheet by guessing and
// of a wrong one by a slip; and where a skill counts as mastered.
export const tracing = {start: 0.2, learn: 0.1, guess: 0.2, slip: 0.1, mastered: 0.95};

/** @type {readonly Condition[]} */
export const conditions = ['sign', 'edge'];
/** @type {readonly Traced[]} */
export const traced = [...skills, ...conditions];

// An estimate after one observation: right when every blank of the skill
// on a sheet was right at the first try.
/**
 * @param {number} p
 * @param {boolean} right
 */
export function update(p, right) {
  const {guess, slip, learn} = tracing;
  const given = right ? p * (1 - slip) / (p * (1 - slip) + (1 - p) * guess)
    : p * slip / (p * slip + (1 - p) * (1 - guess));
  return given + (1 - given) * learn;
}

// The conditions a blank also exercises: a remainder with a negative
// figure (the square of a negative number, a product with a negative
// factor, a negative answer), and every figure but the binary line's of a
// sheet at power 0 or with a mod of 1 or -1.
/**
 * @param {TrySheet} model
 * @param {Blank} blank
 * @returns {Condition[]}
 */
export function conditionsOf(model, blank) {
  const {number, power, mod} = model.numbers;
  const line = blank.line;
  /** @type {Condition[]} */
  const found = [];
  const negativeProduct = () => {
    const before = valuesOf(lineOf(model, String(Number(line.id) - 1)));
    return before.slice(0, before.length > 2 ? 2 : 1).some((each) => BigInt(each) < 0n);
  };
  if (line.kind === 'row' && line.place === 2 && number < 0n ||
      line.kind === 'product' && line.place > 0 && blank.piece.figure === 0 && negativeProduct() ||
      line.kind === 'answer' && BigInt(blank.value) < 0n) {
    found.push('sign');
  }
  if (line.kind !== 'binary' && (power === 0n || abs(mod) === 1n)) {
    found.push('edge');
  }
  return found;
}

// What a sheet showed of each skill: for each skill it has blanks of,
// whether every one of them was right at the first try.
/**
 * @param {TrySheet} model
 * @param {Try[][]} tries each blank's tries, in order
 * @returns {Map<Traced, boolean>}
 */
export function observed(model, tries) {
  /** @type {Map<Traced, boolean>} */
  const seen = new Map();
  model.blanks.forEach((blank, i) => {
    const right = (tries[i] ?? [])[0] === 'right';
    for (const skill of [skillOf(model, blank), ...conditionsOf(model, blank)]) {
      seen.set(skill, (seen.get(skill) ?? true) && right);
    }
  });
  return seen;
}

// An estimate as a band, as a teacher's skill report words it.
/**
 * @param {number | null} p null for a skill not yet started
 * @returns {'mastered' | 'nearly' | 'to practise' | 'not started'}
 */
export function bandOf(p) {
  if (p === null) {
    return 'not started';
  }
  return p >= tracing.mastered ? 'mastered' : p >= 0.7 ? 'nearly' : 'to practise';
}

// An estimate as a whole percent, as the picture shows it: cut down, not
// rounded, so that a skill shown at 95 % is mastered, and one at 94 % not.
/** @param {number} p */
export function percentOf(p) {
  return Math.floor(p * 100 + 1e-9);
}
