// New exercises of a size to work by hand.

// The ranges of "New exercise": small enough to be worked by hand in a few
// minutes, large enough to need every step: a number of 2 to 30, a power of
// 2 to 63 (up to six binary digits set), a mod of 3 to 40.
export const ranges = {number: [2, 30], power: [2, 63], mod: [3, 40]};

// A new exercise within the ranges, from random(), which gives numbers in
// [0, 1) as Math.random does: a power with at least two 1 digits, so that
// the chain has a product to work.
/**
 * @param {() => number} random
 * @returns {{number: number, power: number, mod: number}}
 */
export function newExercise(random) {
  /** @param {number[]} range */
  function pick(range) {
    return range[0] + Math.floor(random() * (range[1] - range[0] + 1));
  }
  let power = pick(ranges.power);
  while ((power & (power - 1)) === 0) {
    power = pick(ranges.power);
  }
  return {number: pick(ranges.number), power, mod: pick(ranges.mod)};
}
