// A student's result as a code to hand in: letters and digits that carry
// the class, the name, the date and how each figure of each exercise went,
// with two check letters, so that a code mistyped or altered is refused.
// The checks find every single letter changed and every two neighbours
// swapped; they are no seal: anyone who reads this file can make a code
// that passes, and the help says so.
//
// The letters are base 32 (alphabet in settings.js), five bits each, of:
// version (3 bits), class id (20), day (16, from 2025-01-01), the name's
// length in UTF-8 bytes (7) and its bytes, the exercises less one (5),
// and for each exercise its blanks (7) and each blank's outcome (2: right
// at the first try, at the second, shown, or a slip not shown), padded
// with 0 bits; then the checks.

import {alphabet} from './settings.js';

/**
 * @typedef {0 | 1 | 2 | 3} Outcome 0 right at the first try, 1 at the second, 2 shown, 3 neither
 * @typedef {object} Result
 * @property {number} classId
 * @property {string} day the date, as YYYY-MM-DD
 * @property {string} name as shown
 * @property {Outcome[][]} exercises each exercise's blanks, in order
 */

const version = 1;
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

/** @param {Result} result */
export function encode(result) {
  /** @type {number[]} */
  const bits = [];
  put(bits, version, 3);
  put(bits, result.classId, 20);
  const [year, month, day] = result.day.split('-').map(Number);
  put(bits, Math.max(0, Math.round((Date.UTC(year, month - 1, day) - firstDay) / dayLength)), 16);
  const name = utf8(result.name);
  put(bits, name.length, 7);
  name.forEach((byte) => put(bits, byte, 8));
  put(bits, result.exercises.length - 1, 5);
  for (const outcomes of result.exercises) {
    put(bits, outcomes.length, 7);
    outcomes.forEach((outcome) => put(bits, outcome, 2));
  }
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

// A code as typed or copied, made plain: any width, spaces of every kind
// (and those of no width) and dashes of every kind dropped, any case; O
// read as 0, I and L as 1, as people write them for the digits.
/** @param {string} typed */
export function plainCode(typed) {
  return typed.normalize('NFKC').replace(/[\s\u200b-\u200d\u2060\ufeff\u2010-\u2015\u2212-]/g, '').toUpperCase()
    .replace(/O/g, '0').replace(/[IL]/g, '1');
}

// A code as typed or pasted, read: {result}, or {error} in words.
/**
 * @param {string} typed
 * @returns {{result: Result} | {error: string}}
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
  if (take(3) !== version) {
    return {error: 'it is not a result code of this page.'};
  }
  const classId = take(20);
  const day = new Date(firstDay + take(16) * dayLength).toISOString().slice(0, 10);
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
  const rest = bits.slice(at);
  if (bytes.length < nameLength || exercises.length < count || count === 0 || rest.length >= 5 ||
    rest.some((bit) => bit !== 0)) {
    return {error: 'it is not whole: letters are missing or added.'};
  }
  return {result: {classId, day, name, exercises}};
}
