// New exercises of a size to work by hand, and worth working: each row of
// the table and each product a figure to reckon, not one copied over and
// over or a product by 0 or 1.

// The ranges of "New exercise": small enough to be worked by hand in a few
// minutes, large enough to need every step: a number of 2 to 30, a power of
// 2 to 63 (up to six binary digits set), a mod of 3 to 40.
/** @type {{number: [number, number], power: [number, number], mod: [number, number]}} */
export const ranges = {number: [2, 30], power: [2, 63], mod: [3, 40]};

/** @typedef {{number: number, power: number, mod: number}} Exercise */

// The table's rows, each reduced as the sheet reduces it (row 1 as the
// number's remainder, of the number's sign), worked in BigInt: a class's
// numbers may be large enough that a square passes 2^53.
/** @param {Exercise} exercise */
function rowsOf({number, mod}) {
  const m = BigInt(mod);
  const rows = [BigInt(number) % m];
  for (let k = 2; k <= 8; k++) {
    rows.push(rows[k - 2] * rows[k - 2] % m);
  }
  return rows;
}

// Why an exercise is not worth working, or null where it is: its power
// has one 1 digit (no product to work), the number leaves 0 or ±1 (every
// row 0, or 1), rows 2 to 8 are all one figure, or a row the power picks
// is 0 or ±1 (a product by 0 or 1).  Negative numbers and mods as the
// sheet works them: a remainder of the number's sign, of the mod's size.
/** @param {Exercise} exercise */
export function poorIn(exercise) {
  const {power} = exercise;
  const size = BigInt(Math.abs(exercise.mod));
  // A remainder's residue, 0 to size - 1, then as 0, 1 or -1 where it is one.
  const residue = (/** @type {bigint} */ r) => (r % size + size) % size;
  const trivial = (/** @type {bigint} */ r) => residue(r) <= 1n || residue(r) === size - 1n;
  const rows = rowsOf(exercise);
  if ((power & (power - 1)) === 0) {
    return 'its power has one 1 digit';
  }
  if (trivial(rows[0])) {
    return 'the number leaves ' + (residue(rows[0]) === size - 1n && size > 1n ? -1 : residue(rows[0]));
  }
  if (rows.slice(1).every((r) => r === rows[1])) {
    return 'rows 2 to 8 are all ' + rows[1];
  }
  const picked = rows.findIndex((r, k) => (power >> k & 1) === 1 && trivial(r));
  return picked >= 0 ? 'row ' + (picked + 1) + ', which the power picks, is ' + rows[picked] : null;
}

// A new exercise within the ranges and worth working, from random(), which
// gives numbers in [0, 1) as Math.random does; never the one just worked
// (previous), where one was.
/**
 * @param {() => number} random
 * @param {Exercise | null} [previous]
 * @returns {Exercise}
 */
export function newExercise(random, previous = null) {
  /** @param {number[]} range */
  function pick(range) {
    return range[0] + Math.floor(random() * (range[1] - range[0] + 1));
  }
  for (;;) {
    const made = {number: pick(ranges.number), power: pick(ranges.power), mod: pick(ranges.mod)};
    const again = previous !== null && made.number === previous.number && made.power === previous.power &&
      made.mod === previous.mod;
    if (!again && poorIn(made) === null) {
      return made;
    }
  }
}
