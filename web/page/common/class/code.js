// A student's result as a code to hand in: letters and digits that carry
// the class, the student, the date and how each step of each exercise
// went, with two check letters, so that a code mistyped or altered is
// refused.  The checks find every single letter changed and every two
// neighbours swapped; they are no seal: anyone who reads this file can
// make a code that passes, and the help says so.
//
// The letters are base 32 (alphabet in settings.js), five bits each, of:
// version (3 bits), class id (20), day (16, from 2025-01-01), then
//
// - version 2, the page's own: the name's check (20 bits: the teacher's
//   list, or the result's own title, gives the name it fits), the
//   exercises less one (5), and for each exercise 1 bit, whether it was
//   worked, and if so each skill of the sheet (common/try/skills.js, in
//   order) as 2 bits: no blank of it, right at the first try, at the
//   second, shown.  26 letters for 5 exercises, 59 for 20, whatever the
//   level and the name.
// - version 1, as handed in before: the name's length in UTF-8 bytes (7)
//   and its bytes, the exercises less one (5), and for each exercise its
//   blanks (7) and each blank's outcome (2: right at the first try, at the
//   second, shown, or a slip not shown).
//
// Padded with 0 bits; then the checks.

import {randomFrom} from './draw.js';
import {alphabet} from './settings.js';

/**
 * @typedef {0 | 1 | 2 | 3} Outcome 0 right at the first try, 1 at the second, 2 shown, 3 neither
 * @typedef {object} Result a version 1 code's
 * @property {number} classId
 * @property {string} day the date, as YYYY-MM-DD
 * @property {string} name as shown
 * @property {Outcome[][]} exercises each exercise's blanks, in order
 * @typedef {0 | 1 | 2 | 3} Step 0 no blank of the skill, 1 right at the first try, 2 at the second,
 *   3 shown
 * @typedef {object} ShortResult a version 2 code's
 * @property {number} classId
 * @property {string} day
 * @property {number} check the name's check (nameCheck)
 * @property {(Step[] | null)[]} exercises each exercise's skills, in order; null where it was
 *   not worked
 */

const version = 1;
const shortVersion = 2;
const skillCount = 5;
const checkBits = 20;

// The check of a name that a short code carries: 20 bits of its plain
// form, the same in every engine.
/** @param {string} plain the name made plain (draw.js's plainName) */
export function nameCheck(plain) {
  return Math.floor(randomFrom('name check\u0000' + plain)() * 2 ** checkBits);
}

// A name's check in letters, as the table shows a name it cannot give.
/** @param {number} check */
export function checkLetters(check) {
  return [15, 10, 5, 0].map((shift) => alphabet[check >> shift & 31]).join('');
}
const firstDay = Date.UTC(2025, 0, 1);
const dayLength = 86400000;

// Multiplication in GF(32), by the polynomial x^5 + x^2 + 1.
/**
 * @param {number} a
 * @param {number} b
 */
function times(a, b) {
  let product = 0;
  for (let i = 0; i < 5; i++) {
    if (b >> i & 1) {
      product ^= a;
    }
    a <<= 1;
    if (a & 32) {
      a ^= 0b100101;
    }
  }
  return product;
}

// A check letter's value over the letters' values: Horner's rule at x
// (a constant other than 0 and 1) ends on 0 when the check is appended,
// so a single letter changed by d changes the sum by d x^k, never 0, and
// two neighbours swapped by (a + b)(x + 1) x^k, never 0 for a != b.
/**
 * @param {number[]} values
 * @param {number} x
 */
function checkOf(values, x) {
  return times(values.reduce((sum, value) => times(sum, x) ^ value, 0), x);
}

/** @param {number[]} values */
function withChecks(values) {
  const first = [...values, checkOf(values, 2)];
  return [...first, checkOf(first, 3)];
}

/**
 * @param {number[]} bits
 * @param {number} value
 * @param {number} width
 */
function put(bits, value, width) {
  for (let i = width - 1; i >= 0; i--) {
    bits.push(Math.floor(value / 2 ** i) % 2);
  }
}

// The day a Date falls on where the student is, as YYYY-MM-DD.
/** @param {Date} date */
export function dayOf(date) {
  const pad = (/** @type {number} */ n) => String(n).padStart(2, '0');
  return date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate());
}

// A text's UTF-8 bytes, at most 127, cut between characters: the name's
// length has 7 bits.
/** @param {string} text */
function utf8(text) {
  /** @type {number[]} */
  let bytes = [];
  for (const c of text) {
    const more = [...encodeURIComponent(c).matchAll(/%([0-9A-F]{2})|./g)]
      .map((m) => (m[1] ? parseInt(m[1], 16) : m[0].charCodeAt(0)));
    if (bytes.length + more.length > 127) {
      break;
    }
    bytes = [...bytes, ...more];
  }
  return bytes;
}

// UTF-8 bytes as text, or null where they are not.
/** @param {number[]} bytes */
function textOf(bytes) {
  try {
    return decodeURIComponent(bytes.map((byte) => '%' + byte.toString(16).padStart(2, '0')).join(''));
  } catch (notText) {
    return null;
  }
}

/**
 * @param {number[]} bits
 * @param {number} codeVersion
 * @param {{classId: number, day: string}} result
 */
function putHead(bits, codeVersion, result) {
  put(bits, codeVersion, 3);
  put(bits, result.classId, 20);
  const [year, month, day] = result.day.split('-').map(Number);
  put(bits, Math.max(0, Math.round((Date.UTC(year, month - 1, day) - firstDay) / dayLength)), 16);
}

// The bits as letters, padded, with their checks.
/** @param {number[]} bits */
function lettersOf(bits) {
  while (bits.length % 5 !== 0) {
    bits.push(0);
  }
  /** @type {number[]} */
  const values = [];
  for (let i = 0; i < bits.length; i += 5) {
    values.push(bits.slice(i, i + 5).reduce((v, bit) => v * 2 + bit, 0));
  }
  return withChecks(values).map((value) => alphabet[value]).join('');
}

// A short code (version 2): what the page hands out.
/** @param {ShortResult} result */
export function encodeShort(result) {
  /** @type {number[]} */
  const bits = [];
  putHead(bits, shortVersion, result);
  put(bits, result.check, checkBits);
  put(bits, result.exercises.length - 1, 5);
  for (const steps of result.exercises) {
    put(bits, steps ? 1 : 0, 1);
    (steps ?? []).forEach((step) => put(bits, step, 2));
  }
  return lettersOf(bits);
}

// A version 1 code, as the page handed them out before short codes: the
// table still reads them.
/** @param {Result} result */
export function encode(result) {
  /** @type {number[]} */
  const bits = [];
  putHead(bits, version, result);
  const name = utf8(result.name);
  put(bits, name.length, 7);
  name.forEach((byte) => put(bits, byte, 8));
  put(bits, result.exercises.length - 1, 5);
  for (const outcomes of result.exercises) {
    put(bits, outcomes.length, 7);
    outcomes.forEach((outcome) => put(bits, outcome, 2));
  }
  return lettersOf(bits);
}

// A code as typed or copied, made plain: any width, spaces of every kind
// (and those of no width) and dashes of every kind dropped, any case; O
// read as 0, I and L as 1, as people write them for the digits.
/** @param {string} typed */
export function plainCode(typed) {
  return typed.normalize('NFKC').replace(/[\s\u200b-\u200d\u2060\ufeff\u2010-\u2015\u2212-]/g, '').toUpperCase()
    .replace(/O/g, '0').replace(/[IL]/g, '1');
}

// A code as typed or pasted, read: {result} for a version 1 code, {short}
// for a short one, or {error} in words.
/**
 * @param {string} typed
 * @returns {{result: Result} | {short: ShortResult} | {error: string}}
 */
export function decode(typed) {
  const text = plainCode(typed);
  const stray = [...text].find((c) => !alphabet.includes(c));
  if (stray !== undefined) {
    return {error: 'it holds \u201c' + stray + '\u201d, which no code holds (a code is digits and letters, but U).'};
  }
  if (text.length < 12) {
    return {error: 'it is too short to be a whole code.'};
  }
  const values = [...text].map((c) => alphabet.indexOf(c));
  const body = values.slice(0, -2);
  if (withChecks(body).join() !== values.join()) {
    return {error: 'its check letters do not fit: it was mistyped or changed.'};
  }
  const bits = body.flatMap((value) => [4, 3, 2, 1, 0].map((i) => value >> i & 1));
  let at = 0;
  const take = (/** @type {number} */ width) => {
    let value = 0;
    for (let i = 0; i < width; i++) {
      value = value * 2 + (bits[at++] ?? 0);
    }
    return value;
  };
  const whole = (/** @type {number} */ width) => at + width <= bits.length;
  const codeVersion = take(3);
  if (codeVersion !== version && codeVersion !== shortVersion) {
    return {error: 'it is not a result code of this page.'};
  }
  const classId = take(20);
  const day = new Date(firstDay + take(16) * dayLength).toISOString().slice(0, 10);
  const notWhole = {error: 'it is not whole: letters are missing or added.'};
  /** @param {number[]} rest */
  const padding = (rest) => rest.length < 5 && rest.every((bit) => bit === 0);
  if (codeVersion === shortVersion) {
    if (!whole(checkBits + 5)) {
      return notWhole;
    }
    const check = take(checkBits);
    const count = take(5) + 1;
    /** @type {(Step[] | null)[]} */
    const exercises = [];
    for (let i = 0; i < count && whole(1); i++) {
      const worked = take(1) === 1;
      if (worked && !whole(2 * skillCount)) {
        break;
      }
      exercises.push(worked ? Array.from({length: skillCount}, () => /** @type {Step} */ (take(2))) : null);
    }
    return exercises.length === count && padding(bits.slice(at)) ? {short: {classId, day, check, exercises}}
      : notWhole;
  }
  const nameLength = take(7);
  const bytes = [];
  for (let i = 0; i < nameLength && whole(8); i++) {
    bytes.push(take(8));
  }
  const name = textOf(bytes);
  if (name === null) {
    return {error: 'its name is not text: it was mistyped or changed.'};
  }
  /** @type {Outcome[][]} */
  const exercises = [];
  const count = whole(5) ? take(5) + 1 : 0;
  for (let i = 0; i < count && whole(7); i++) {
    const blanks = take(7);
    if (!whole(2 * blanks)) {
      break;
    }
    exercises.push(Array.from({length: blanks}, () => /** @type {Outcome} */ (take(2))));
  }
  if (bytes.length < nameLength || exercises.length < count || count === 0 || !padding(bits.slice(at))) {
    return notWhole;
  }
  return {result: {classId, day, name, exercises}};
}
