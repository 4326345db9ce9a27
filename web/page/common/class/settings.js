// A teacher's class, as its links carry it: how many exercises, the
// ranges their numbers are drawn from, whether negative numbers and mods
// come in, the level, and a seed, so that the same link always makes the
// same class.  The class link (#class=SEED&count=5&...) is the students';
// the teacher's page keeps the same choices in its own address, with the
// teacher's part of the class in place of the seed (#teach=PART&...), so
// that a reload keeps the class and the students' link is not one word
// from the answer key.  Names are never in a link.

import {mostExercises} from '../links/exercise-link.js';
import {randomFrom} from './draw.js';
import {ranges} from '../try/exercises.js';

/**
 * @typedef {object} ClassSettings
 * @property {string} seed letters and digits, the class's own
 * @property {number} count exercises for each student, 1 to mostExercises
 * @property {[number, number]} number the number's size, least and most
 * @property {[number, number]} power the power, least and most, 0 to 255
 * @property {[number, number]} mod the mod's size, least and most, never 0
 * @property {boolean} negative whether a number and a mod may each be negative
 * @property {number} level the try sheets' level, 1 to 4, bound
 * @property {string} [teacher] the teacher's part of the class, which the teacher's address
 *   carries in place of the seed and the seed is drawn from (a class made before there was one
 *   has none: its teacher's address carries the seed)
 */

// The largest size a number or a mod may be drawn at: the program's
// numbers are 32-bit.
export const largest = 2147483647;

// The form's fields: each range's name, and the least and most that each
// of its ends may be.
export const rangeLimits = {number: [0, largest], power: [0, 255], mod: [1, largest]};

// A class at first: New exercise's own ranges, and level 1.
/** @type {Omit<ClassSettings, 'seed'>} */
export const defaults = {count: 5, number: ranges.number, power: ranges.power, mod: ranges.mod, negative: false,
  level: 1};

// The letters and digits of seeds and result codes: no I, L, O or U, which
// are read for 1, 0 or V.
export const alphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';

const seedPattern = /^[0-9A-HJKMNP-TV-Z]{6,16}$/;

// What is wrong with the choices, field by field ({field, words}), or
// [] where they make a class.
/** @param {Omit<ClassSettings, 'seed'>} choices */
export function problemsIn(choices) {
  /** @type {{field: string, words: string}[]} */
  const problems = [];
  if (!Number.isInteger(choices.count) || choices.count < 1 || choices.count > mostExercises) {
    problems.push({field: 'count', words: 'The exercises for each student: a whole number from 1 to ' +
      mostExercises + '.'});
  }
  for (const [name, [least, most]] of Object.entries(rangeLimits)) {
    const range = /** @type {[number, number]} */ (choices[/** @type {'number' | 'power' | 'mod'} */ (name)]);
    const what = name === 'number' ? 'The number' : name === 'power' ? 'The power' : 'The mod';
    const whole = range.every((end) => Number.isInteger(end) && end >= least && end <= most);
    if (!whole) {
      problems.push({field: name + '-min', words: what + ': whole numbers from ' + least + ' to ' + most + '.'});
    } else if (range[0] > range[1]) {
      problems.push({field: name + '-max', words: what + ': the most may not be less than the least.'});
    }
  }
  if (!Number.isInteger(choices.level) || choices.level < 1 || choices.level > 4) {
    problems.push({field: 'level', words: 'The level: 1 to 4.'});
  }
  return problems;
}

// The settings' text in a link, after its seed (or the teacher's part),
// always in one order.
/**
 * @param {ClassSettings} settings
 * @param {string} [first]
 */
function query(settings, first = settings.seed) {
  return first + '&count=' + settings.count + '&number=' + settings.number.join('-') +
    '&power=' + settings.power.join('-') + '&mod=' + settings.mod.join('-') +
    '&negative=' + (settings.negative ? 1 : 0) + '&level=' + settings.level;
}

// The address (href, its fragment replaced) of the class link, which the
// students follow, or of the teacher's page for the class.
/**
 * @param {string} href
 * @param {ClassSettings} settings
 * @param {'class' | 'teach'} [kind]
 */
export function classLinkTo(href, settings, kind = 'class') {
  return href.replace(/#.*$/, '') + '#' + kind + '=' + query(settings, kind === 'teach' && settings.teacher ||
    settings.seed);
}

// A teacher's part is as long as no seed was ever made (ten letters), so
// that a teacher's address tells which it carries; a students' link's
// seed, drawn from one, is as long, so that a students' link made a
// teacher's address by changing its one word opens another class.
const teacherLength = 12;

// A new teacher's part, from random 32-bit words (three, from
// crypto.getRandomValues in the page): twelve letters and digits of the
// code alphabet, 60 bits.
/** @param {Uint32Array} words */
export function teacherPartFrom(words) {
  let part = '';
  for (let i = 0; i < teacherLength; i++) {
    part += alphabet[words[Math.floor(i / 4)] >>> i % 4 * 5 & 31];
  }
  return part;
}

// The class's seed, drawn from the teacher's part: the students' link
// carries it, and it does not give the part back (short of a search no
// student makes: the page has no secret, and the help says so).
/** @param {string} teacher */
export function seedOf(teacher) {
  const random = randomFrom('class seed\u0000' + teacher);
  let seed = '';
  for (let i = 0; i < teacherLength; i++) {
    seed += alphabet[Math.floor(random() * 32)];
  }
  return seed;
}

// The class a fragment names: {settings} for a whole class link (or, with
// kind 'teach', the teacher's page of one), {broken: true} for one that
// is cut short or altered, null for a fragment of another kind.
/**
 * @param {string} hash
 * @param {'class' | 'teach'} [kind]
 * @returns {{settings: ClassSettings} | {broken: true} | null}
 */
export function classFrom(hash, kind = 'class') {
  if (!hash.startsWith('#' + kind + '=')) {
    return null;
  }
  const found = new RegExp('^#' + kind + '=([^&#]*)&count=(\\d{1,3})&number=(\\d{1,10})-(\\d{1,10})' +
    '&power=(\\d{1,3})-(\\d{1,3})&mod=(\\d{1,10})-(\\d{1,10})&negative=([01])&level=(\\d)$').exec(hash);
  if (!found || !seedPattern.test(found[1])) {
    return {broken: true};
  }
  const n = found.slice(2).map(Number);
  const teacher = kind === 'teach' && found[1].length === teacherLength ? {seed: seedOf(found[1]), teacher: found[1]}
    : {seed: found[1]};
  /** @type {ClassSettings} */
  const settings = {...teacher, count: n[0], number: [n[1], n[2]], power: [n[3], n[4]], mod: [n[5], n[6]],
    negative: n[7] === 1, level: n[8]};
  return problemsIn(settings).length === 0 ? {settings} : {broken: true};
}

// The class's id: 20 bits of its link's text, which a result code carries
// so that the teacher's page refuses a code from another class.
/** @param {ClassSettings} settings */
export function classId(settings) {
  let h = 0x811c9dc5;
  for (const c of query(settings)) {
    h = Math.imul(h ^ c.charCodeAt(0), 0x01000193);
  }
  return (h ^ h >>> 20) & 0xfffff;
}

// The name a class's records are kept under on the device: its seed and
// its id.
/** @param {ClassSettings} settings */
export function keptAs(settings) {
  return settings.seed + '.' + classId(settings);
}

// Where the choices make sets for too few names: the range at fault, with
// why.  The power's, where no power in it has two 1 digits or more (no
// product to work); the number's, where every size in it is 0 or 1 (every
// row 0 or 1); else the mod's, whose remainders leave too few rows worth
// multiplying.
/** @param {Omit<ClassSettings, 'seed'>} settings */
export function poorRange(settings) {
  const [least, most] = settings.power;
  let twoDigits = false;
  for (let p = least; p <= most && !twoDigits; p++) {
    twoDigits = p.toString(2).split('1').length > 2;
  }
  if (!twoDigits) {
    return {field: 'power-min', words: 'No power from ' + least + ' to ' + most + ' has two 1 digits in binary, so ' +
      'there is no product to work: widen the power\u2019s range (3 is the least power with two).'};
  }
  if (settings.number[1] <= 1) {
    return {field: 'number-max', words: 'A number of size 0 or 1 leaves every row 0 or 1: widen the number\u2019s ' +
      'range.'};
  }
  return {field: 'mod-min', words: 'These ranges leave too few exercises worth working (no remainder 0 or ' +
    '\u00b11 to multiply by, no rows all one figure, a power with two 1 digits or more): widen them.'};
}
