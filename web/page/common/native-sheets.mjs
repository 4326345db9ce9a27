// For the unit tests: the native program's own sheets (MODPOW_SHEET, else
// build/modpow-sheet), so that every figure a test reads is the
// program's, never the test's; and the residue worked by repeated
// multiplication, which shares no method with the code it checks.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {fileURLToPath} from 'node:url';

import {readSheet} from './sheet/read.js';

const program = process.env.MODPOW_SHEET || fileURLToPath(new URL('../../../build/modpow-sheet', import.meta.url));

// The program's run of numbers ("3 5 7"): {status, lines, errors}.
export function run(numbers) {
  assert.ok(existsSync(program), `no program at ${program}: build it, or name it in MODPOW_SHEET`);
  const done = spawnSync(program, [], {input: `${numbers}\n`, encoding: 'utf8'});
  return {status: done.status, lines: done.stdout.split('\n'), errors: done.stderr};
}

// The sheet record of a run that worked.
export function sheetOf(numbers) {
  const done = run(numbers);
  assert.equal(done.status, 0, `${numbers}: ${done.errors}`);
  return readSheet(done.lines);
}

// number^power modulo mod, the remainder's sign the number's, as C's %.
export function residue(number, power, mod) {
  let r = 1n % mod;
  for (let i = 0n; i < power; i++) {
    r = r * number % mod;
  }
  return r;
}

// A random number source from a seed (a Lehmer generator), in [0, 1):
// the same seed, the same numbers, so that a failing run can be run again.
export function seeded(seed) {
  let state = seed;
  return () => {
    state = (state * 16807) % 2147483647;
    return (state - 1) / 2147483646;
  };
}

// Exercises from a seed, every kind the program works: negative numbers
// and mods, power 0 and 255, mod 1, and the ends of the program's range.
export function exercisesFrom(seed, count) {
  const random = seeded(seed);
  const between = (low, high) => low + Math.floor(random() * (high - low + 1));
  const made = ['3 5 7', '7 123 221', '-3 5 -7', '2 3 100', '14 8 7', '5 0 7', '3 8 7', '9 254 -10', '0 0 5',
    '4 1 1', '-2147483648 255 2147483647', '2147483647 255 2147483646'];
  while (made.length < count) {
    let mod = between(-300, 300);
    mod = mod === 0 ? 1 : mod;
    made.push(`${between(-300, 300)} ${between(0, 255)} ${mod}`);
  }
  return made;
}
