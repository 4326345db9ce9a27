// Each student's own numbers: drawn from the class link's seed and the
// student's name, made plain, so that the same name gets the same set on
// any device, and two names almost never share one.

import {poorIn} from '../try/exercises.js';

/** @typedef {import('./settings.js').ClassSettings} ClassSettings */

// What lower-casing leaves apart that is one name as people type it, in
// the same form in every engine and with no locale: the apostrophes and
// quotes a phone's keyboard curls, the dashes, the Turkish dotted capital
// I (lower-cased to i and a combining dot) and dotless i, and the case
// foldings of German sharp s and Greek final sigma.  A name with none of
// them keeps the plain form it had before these were folded, and so its
// numbers.
/** @type {[RegExp, string][]} */
const folds = [
  [/[\u2018\u2019\u201A\u201B\u2032\u2035\u02B9\u02BC\u02BB\u0060\u00B4]/gu, '\''],
  [/[\u201C\u201D\u201E\u201F\u2033\u2036\u00AB\u00BB]/gu, '"'],
  [/[\u2010-\u2015\u2212\u2043\uFE58\uFE63]/gu, '-'],
  [/i\u0307/gu, 'i'],
  [/\u0131/gu, 'i'],
  [/\u00DF/gu, 'ss'],
  [/\u03C2/gu, '\u03C3'],
];

// A name as typed, made plain: trimmed, inner spaces one space, its
// letters in one form (NFKC, as a phone's keyboard and a desktop's may
// write an accent either way), in lower case and with folds' characters
// folded.  Two names are the same student when their plain forms are the
// same.
/** @param {string} name */
export function plainName(name) {
  const lower = shownName(name).toLowerCase().normalize('NFKC');
  return folds.reduce((text, [found, one]) => text.replace(found, one), lower).toLowerCase().normalize('NFKC');
}

// The most characters a name may have, the same for a student's name box
// and a teacher's list: a name is never cut, so a longer one is refused.
export const longestName = 60;

// Why a name (as shownName gives it) cannot be taken, or null.
/** @param {string} name */
export function nameTooLong(name) {
  const length = [...name].length;
  return length > longestName ? 'A name of at most ' + longestName + ' characters, please: this one has ' + length +
    '.' : null;
}

// A name as the table and the result show it: trimmed, inner spaces one
// space, in one form, its case as typed; no control characters, and a
// lone half of a UTF-16 pair, which is no character, as U+FFFD.
/** @param {string} name */
export function shownName(name) {
  return name.replace(/[\uD800-\uDFFF]/gu, '\uFFFD').normalize('NFKC').replace(/\s+/g, ' ')
    .replace(/\p{Cc}/gu, '').trim();
}

// A random source from a text, the same in every engine: the text hashed
// into 128 bits (four lanes of multiply and xor, each code unit in all
// four), which seed a small counter generator (sfc32).  Each call gives a
// number in [0, 1) of 53 bits, as Math.random does.
/** @param {string} text */
export function randomFrom(text) {
  let h1 = 1779033703;
  let h2 = 3144134277;
  let h3 = 1013904242;
  let h4 = 2773480762;
  for (let i = 0; i < text.length; i++) {
    const k = text.charCodeAt(i);
    h1 = h2 ^ Math.imul(h1 ^ k, 597399067);
    h2 = h3 ^ Math.imul(h2 ^ k, 2869860233);
    h3 = h4 ^ Math.imul(h3 ^ k, 951274213);
    h4 = h1 ^ Math.imul(h4 ^ k, 2716044179);
  }
  let [a, b, c, d] = [h1, h2, h3, h4].map((h) => h >>> 0);
  const next = () => {
    const t = (a + b >>> 0) + d >>> 0;
    d = d + 1 >>> 0;
    a = b ^ b >>> 9;
    b = c + (c << 3) >>> 0;
    c = (c << 21 | c >>> 11) >>> 0;
    c = c + t >>> 0;
    return t;
  };
  for (let i = 0; i < 15; i++) {
    next();
  }
  return () => ((next() >>> 5) * 67108864 + (next() >>> 6)) / 9007199254740992;
}

// The most draws for one exercise before the ranges are taken to leave
// none worth working.
const mostDraws = 4000;

// A student's set: settings.count exercises, each [number, power, mod] as
// text, within the ranges and worth working, none twice where the ranges
// allow; null where the ranges leave no exercise worth working.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @returns {string[][] | null}
 */
export function studentSet(settings, name) {
  const random = randomFrom(settings.seed + '\u0000' + plainName(name));
  /** @param {[number, number]} range */
  const pick = ([least, most]) => least + Math.floor(random() * (most - least + 1));
  const sign = () => (settings.negative && random() < 0.5 ? -1 : 1);
  /** @type {string[][]} */
  const set = [];
  for (let i = 0; i < settings.count; i++) {
    /** @type {string[] | null} */
    let kept = null;
    for (let draw = 0; draw < mostDraws && !kept; draw++) {
      const made = {number: sign() * pick(settings.number), power: pick(settings.power),
        mod: sign() * pick(settings.mod)};
      const numbers = [made.number, made.power, made.mod].map(String);
      const again = set.some((each) => each.join() === numbers.join());
      // A repeat is taken only once a whole draw's worth has found nothing new.
      if (made.mod !== 0 && poorIn(made) === null && (!again || draw >= mostDraws / 2)) {
        kept = numbers;
      }
    }
    if (!kept) {
      return null;
    }
    set.push(kept);
  }
  return set;
}
