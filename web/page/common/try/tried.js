// A try sheet tried, as plain data: what the page tells once every blank
// of a sheet is written (the class set's hand-in hears it, and what
// remembers a student's work will).  The exercise, its level, and each
// blank by its place on the sheet, its name, its outcome and the figures
// typed at each try.

import {figure} from '../sheet/figures.js';
import {outcomeOf, outcomes, tally} from './outcome.js';
import {skillOf, skills} from './skills.js';
import {slipNames, slipOf} from './slips.js';
import {figureName, summaryWords} from './words.js';

/**
 * @typedef {object} TriedBlank
 * @property {string} key the blank's place: its line's id and its figure's place on the line ("3.2")
 * @property {string} name the blank in words ("row 3, the remainder")
 * @property {import('./skills.js').Skill} skill the step of the working it is
 * @property {import('./outcome.js').Outcome} outcome
 * @property {string[]} typed the figures sent, in order (a text that is no whole number is not one)
 * @property {import('./slips.js').Slip} [slip] the slip its first wrong figure showed, where one fits
 * @typedef {object} Tried
 * @property {{number: string, power: string, mod: string}} numbers the exercise's, as the sheet writes them
 * @property {number} level
 * @property {TriedBlank[]} blanks in order
 */

// A blank's place on its sheet.
/** @param {import('./model.js').Blank} blank */
export function blankKey(blank) {
  return blank.line.id + '.' + blank.piece.figure;
}

// A try sheet as tried: tries[i] and typed[i] are blank i's.
/**
 * @param {import('./model.js').TrySheet} model
 * @param {import('./outcome.js').Try[][]} tries
 * @param {string[][]} typed
 * @returns {Tried}
 */
export function triedOf(model, tries, typed) {
  const {number, power, mod} = model.numbers;
  const firsts = model.blanks.map((_, i) => typed[i]?.[0] ?? null);
  return {numbers: {number: figure(number), power: figure(power), mod: figure(mod)}, level: model.level,
    blanks: model.blanks.map((blank, i) => {
      const first = (tries[i] ?? [])[0] === 'wrong' ? typed[i]?.[0] : undefined;
      const slip = first === undefined ? null : slipOf(model, blank, first, firsts)?.slip ?? null;
      return {key: blankKey(blank), name: figureName(blank), skill: skillOf(model, blank),
        outcome: outcomeOf(tries[i] ?? []), typed: [...typed[i] ?? []], ...slip ? {slip} : {}};
    })};
}

// Its summary, and in words: each slip by its blank, and by what it was
// where the figure showed it ("row 3, the remainder: a square not reduced").
/** @param {Tried} tried */
export function summaryOfTried(tried) {
  return tally(tried.blanks.map(({name, outcome, slip}) => ({name: slip && slipNames[slip] ? name + ': ' +
    slipNames[slip] : name, outcome})));
}

/** @param {Tried} tried */
export function triedWords(tried) {
  const {number, power, mod} = tried.numbers;
  return summaryWords({number: BigInt(number), power: BigInt(power), mod: BigInt(mod)}, tried.level,
    summaryOfTried(tried));
}

const tries = ['right', 'wrong', 'shown'];

/**
 * @param {unknown} value
 * @param {(item: any) => boolean} each
 */
const listOf = (value, each) => Array.isArray(value) && value.every(each);

// Whether a value kept on the device has a tried sheet's shape, and a
// sheet's tries so far theirs (set.js's Trying), so that what a page
// reads back is what it wrote.
/**
 * @param {any} value
 * @returns {value is Tried}
 */
export function isTried(value) {
  const numbers = value?.numbers;
  return typeof numbers === 'object' && numbers !== null &&
    ['number', 'power', 'mod'].every((name) => typeof numbers[name] === 'string' && /^-?\d+$/.test(numbers[name])) &&
    Number.isInteger(value.level) && listOf(value.blanks, (blank) => typeof blank?.key === 'string' &&
      typeof blank.name === 'string' && skills.includes(blank.skill) && outcomes.includes(blank.outcome) &&
      listOf(blank.typed, (typed) => typeof typed === 'string') && (blank.slip === undefined || blank.slip in slipNames));
}

/** @param {any} value */
export function isTrying(value) {
  return listOf(value?.tries, (each) => listOf(each, (one) => tries.includes(one))) &&
    listOf(value.typed, (each) => listOf(each, (one) => typeof one === 'string')) &&
    value.tries.length === value.typed.length;
}
