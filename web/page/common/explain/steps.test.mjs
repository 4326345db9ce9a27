// A sheet's arithmetic in node, no browser: the program's own sheets for a
// table of exercises, each explained right, and each with one slip put in
// that the explanation must name on its line.  The sheets come from the
// native program (MODPOW_SHEET, else build/modpow-sheet), so that the
// figures are the program's, never the test's.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {describe, test} from 'node:test';

import {readSheet} from '../sheet/read.js';
import {explain} from './steps.js';

const program = process.env.MODPOW_SHEET ||
  fileURLToPath(new URL('../../../../build/modpow-sheet', import.meta.url));

// The sheet's lines, each without its line end, as the page reads them.
function sheet(numbers) {
  assert.ok(existsSync(program), `no program at ${program}: build it, or name it in MODPOW_SHEET`);
  const run = spawnSync(program, [], {input: `${numbers}\n`, encoding: 'utf8'});
  assert.equal(run.status, 0, `${numbers}: ${run.stderr}`);
  return run.stdout.split('\n');
}

// The explanation of a sheet's lines, or null where they hold no sheet.
function stepsOf(lines) {
  const read = readSheet(lines);
  return read && explain(read);
}

// The residue of number^power modulo mod with the remainder's sign taken
// from the number, as C's % gives it: worked by repeated multiplication,
// not by the squares, so that it shares no method with what it checks.
function residue(number, power, mod) {
  let r = 1n % mod;
  for (let i = 0n; i < power; i++) {
    r = r * number % mod;
  }
  return r;
}

// The steps whose line does not follow, by the line they name.
function wrongLines(worked) {
  return worked.steps.filter((step) => step.wrong).map((step) => step.line);
}

// The lines of a sheet with the first line that ends in from (or the
// last, with last) ending in to instead.
function withLine(lines, from, to, last = false) {
  const ends = (line) => line.endsWith(from);
  const at = last ? lines.findLastIndex(ends) : lines.findIndex(ends);
  assert.ok(at >= 0, `the sheet has no line ending "${from}"`);
  return lines.map((line, i) => (i === at ? line.slice(0, -from.length) + to : line));
}

// The figures of a text: whole numbers, with a sign where one is written.
function figures(text) {
  return (text.match(/-?\d+/g) || []).map(BigInt);
}

describe('a worked sheet, explained right', () => {
  // [number, power, mod]: every shape of chain and answer.
  const cases = [
    [3, 5, 7], // two picked rows, a chain of two lines
    [-3, 5, 7], // a negative answer
    [-3, 4, 7], // a negative number to an even power: an answer from 0 up
    [-2, 6, -5], // the same, with a negative mod
    [-3, 5, -7], // a negative answer and a negative mod
    [9, 254, -10], // seven picked rows, a negative mod
    [7, 123, 221], // five product lines
    [2, 3, 100], // the chain ends on its last product, not reduced on a line of its own
    [3, 8, 7], // one picked row, a product line
    [14, 1, 7], // row 1 alone, not reduced
    [14, 8, 7], // one picked row, no product line, an answer of 0
    [7, 128, 7], // row 8 alone, no product line
    [5, 0, 7], // power 0: no row picked
    [0, 0, 5], // 0^0
    [0, 6, 7], // 0 squared, no negative number's note
    [5, 3, 1], // a mod of 1
    [-2147483648, 255, 2147483647], // the largest numbers
    [2147483647, 255, -2147483648],
    [-2147483648, 254, -2147483648],
  ];
  for (const [number, power, mod] of cases) {
    test(`${number} ${power} ${mod}`, () => {
      const lines = sheet(`${number} ${power} ${mod}`);
      const worked = stepsOf(lines);
      assert.ok(worked, 'a worked sheet is explained');
      assert.deepEqual(wrongLines(worked), [], 'every line follows');
      assert.equal(Boolean(worked.answer.wrong), false, `the answer follows: ${worked.answer.text}`);
      // One step for the binary line, one for each of the eight rows, one
      // for each product line, in the sheet's order.
      const explained = lines.filter((line) => line.includes('Your power in binary is: ') ||
        /\(mod -?\d+\)( = -?\d+)?$/.test(line));
      assert.deepEqual(worked.steps.map((step) => step.line), explained);
      assert.equal(worked.steps.length, 9 + lines.filter((line) => line.startsWith('=')).length);

      const answer = residue(BigInt(number), BigInt(power), BigInt(mod));
      const said = figures(worked.answer.text);
      assert.ok(said.includes(answer), `the answer ${answer} is said: ${worked.answer.text}`);
      // A negative answer is also given from 0 up, with the size of the
      // mod whatever its sign: answer + |mod| = residue.
      const size = mod < 0 ? -BigInt(mod) : BigInt(mod);
      const sums = [...worked.answer.text.matchAll(/(-?\d+) \+ (-?\d+) = (-?\d+)/g)]
        .map((found) => found.slice(1).map(BigInt));
      assert.deepEqual(sums, answer < 0n ? [[answer, size, answer + size]] : [],
        `the answer's form from 0 up: ${worked.answer.text}`);
    });
  }

  // Every equation that an explanation writes holds, in BigInt: a
  // division n = q × m + r (or − r) with q truncated toward zero, a square,
  // a product, a sum; and each row's kind is what the power makes it.
  test('every equation it writes holds, and each row is picked, needed or unused', () => {
    const num = (text) => BigInt(text.replace(/^\((.*)\)$/, '$1'));
    for (const [number, power, mod] of cases) {
      const worked = stepsOf(sheet(`${number} ${power} ${mod}`));
      const eqs = [...worked.steps, worked.answer].flatMap((step) => step.parts.filter((part) => part.eq))
        .map((part) => part.eq);
      for (const eq of eqs) {
        const sides = eq.split(' = ');
        const division = /^(-?\d+|\(-?\d+\)) \u00d7 (-?\d+|\(-?\d+\)) ([+\u2212]) (\d+)$/.exec(sides.at(-1));
        // Every division is read: a remainder after its sign is a size
        // ("+ 5", "\u2212 5"), never "+ -5".
        assert.ok(division || !/ \u00d7 .* [+\u2212] /.test(sides.at(-1)), `${number} ${power} ${mod}: a division unread: ${eq}`);
        if (division) {
          const [, q, m, sign, r] = division;
          const n = num(sides.at(-2).split(' \u00d7 ').length === 2 && sides.length === 2 ? sides[0] : sides.at(-2));
          const rest = sign === '+' ? num(r) : -num(r);
          assert.equal(num(q) * num(m) + rest, n, `${number} ${power} ${mod}: ${eq}`);
          assert.equal(num(q), n / num(m), `${number} ${power} ${mod}: the quotient truncated toward zero: ${eq}`);
          assert.ok(rest === 0n || (rest < 0n) === (n < 0n), `${number} ${power} ${mod}: the remainder's sign: ${eq}`);
        }
        const square = /^(-?\d+|\(-?\d+\))\^2$/.exec(sides[0]);
        if (square && sides.length > 1) {
          assert.equal(num(square[1]) ** 2n, num(sides[1].split(' = ')[0]), `${number} ${power} ${mod}: ${eq}`);
        }
        const product = /^(-?\d+) \u00d7 (-?\d+|\(-?\d+\))$/.exec(sides[0]);
        if (product && sides.length > 2) {
          assert.equal(num(product[1]) * num(product[2]), num(sides[1]), `${number} ${power} ${mod}: ${eq}`);
        }
        const sum = /^(-?\d+) \+ (-?\d+)$/.exec(sides.at(-2) ?? '');
        if (sum && sides.length === 2) {
          assert.equal(num(sum[1]) + num(sum[2]), num(sides[1]), `${number} ${power} ${mod}: ${eq}`);
        }
      }
      const picked = [...Array(8).keys()].filter((k) => (power >> k) & 1);
      const kinds = worked.steps.slice(1, 9).map((step) => step.kind);
      assert.deepEqual(kinds, [...Array(8).keys()].map((k) => (picked.includes(k) ? 'picked'
        : picked.length > 0 && k < picked.at(-1) ? 'needed' : 'unused')), `${number} ${power} ${mod}: the rows' kinds`);
      // A used row says what it is for: picked, or needed for the next
      // picked row above it.
      worked.steps.slice(1, 9).forEach((step, k) => {
        const role = step.kind === 'picked' ? `Row ${k + 1}, picked:`
          : step.kind === 'needed' ? `Row ${k + 1}, needed for row ${picked.find((j) => j > k) + 1}:` : 'Unused.';
        assert.ok(step.text.startsWith(role), `${number} ${power} ${mod}: "${step.text}" for ${role}`);
      });
      // How a negative number is squared is said for a negative number
      // alone, on row 2, where it is first squared.
      const noted = worked.steps.map((step, i) => (/\*\*2 is in Python/.test(step.text) ? i : null))
        .filter((i) => i !== null);
      assert.deepEqual(noted, number < 0 && worked.steps[2].kind !== 'unused' ? [2] : [],
        `${number} ${power} ${mod}: the negative number's note`);
    }
  });

  test('the chain starts from the picked rows, or from 1 where none is picked', () => {
    for (const [numbers, picked] of [['3 8 7', true], ['14 1 7', true], ['3 5 7', true], ['5 0 7', false],
      ['0 0 5', false]]) {
      const worked = stepsOf(sheet(numbers));
      const binary = worked.steps[0].text;
      const firstProduct = worked.steps[9];
      assert.equal(/no row of the table is picked/.test(binary), !picked, `${numbers}: ${binary}`);
      assert.equal(/No row is picked/.test(firstProduct.text), !picked, `${numbers}: ${firstProduct.text}`);
    }
  });

  test('a sheet with no product line takes its answer from the picked row', () => {
    for (const [numbers, row] of [['14 8 7', 4], ['7 128 7', 8], ['14 2 7', 2]]) {
      const lines = sheet(numbers);
      const worked = stepsOf(lines);
      assert.equal(worked.steps.length, 9, `${numbers}: no product line`);
      assert.equal(Boolean(worked.answer.wrong), false, `${numbers}: ${worked.answer.text}`);
      assert.ok(figures(worked.answer.text).includes(BigInt(row)), `${numbers}: row ${row} named: ${worked.answer.text}`);
    }
  });

  test('a sheet with no worked table has no explanation', () => {
    assert.equal(stepsOf(['Please enter your number: ', 'The mod must not be 0.']), null);
    assert.equal(stepsOf([]), null);
    assert.equal(stepsOf(['Your power in binary is: 00000101', '']), null);
  });
});

describe('a slip put into a sheet is named on its line', () => {
  // Each: the exercise, the line changed and what it becomes, the lines
  // whose steps must then say they do not follow, and whether the answer
  // must too.
  const slips = [
    {what: 'a row with another mod', numbers: '3 5 7', from: '2^2 (mod 7) = 4', to: '2^2 (mod 8) = 4',
      wrong: ['2^2 (mod 8) = 4'], answer: false},
    {what: 'the first row reduced', numbers: '14 1 7', from: '14 (mod 7) = 14', to: '14 (mod 7) = 0',
      wrong: ['14 (mod 7) = 0', '14^2 (mod 7) = 0', '=14* (mod 7)'], answer: false},
    {what: 'a row that squares another figure than the row before\'s', numbers: '3 5 7', from: '2^2 (mod 7) = 4',
      to: '5^2 (mod 7) = 4', wrong: ['5^2 (mod 7) = 4'], answer: false},
    {what: 'a square reduced wrong', numbers: '3 5 7', from: '3^2 (mod 7) = 2', to: '3^2 (mod 7) = 3',
      wrong: ['3^2 (mod 7) = 3', '2^2 (mod 7) = 4'], answer: false},
    {what: 'a product line with another mod', numbers: '3 5 7', from: '=5* (mod 7)', to: '=5* (mod 6)',
      wrong: ['=5* (mod 6)'], answer: false},
    {what: 'the first product line listing rows the power does not pick', numbers: '3 5 7', from: '=3*4* (mod 7)',
      to: '=3*2* (mod 7)', wrong: ['=3*2* (mod 7)'], answer: false},
    {what: 'a product line that does not follow from the line before', numbers: '3 5 7', from: '=5* (mod 7)',
      to: '=6* (mod 7)', wrong: ['=3*4* (mod 7)'], answer: true},
    {what: 'a chain that stops with factors left', numbers: '7 123 221', from: '=31* (mod 221)',
      to: '=31*7*2* (mod 221)', wrong: ['=184*35* (mod 221)', '=31*7*2* (mod 221)'], answer: true},
    {what: 'a chain that stops before its last product is reduced', numbers: '3 5 7', from: '=5* (mod 7)',
      to: '=12* (mod 7)', wrong: ['=3*4* (mod 7)', '=12* (mod 7)'], answer: false},
    {what: 'a power 0 chain that starts from another figure than 1', numbers: '5 0 7', from: '=1* (mod 7)',
      to: '=5* (mod 7)', wrong: ['=5* (mod 7)'], answer: true},
    {what: 'a binary line that picks another row', numbers: '3 5 7', from: 'binary is: 00000101',
      to: 'binary is: 00000110', wrong: ['=3*4* (mod 7)'], answer: true},
    {what: 'the picked row of a sheet with no product line', numbers: '7 128 7', from: '0^2 (mod 7) = 0',
      to: '0^2 (mod 7) = 3', wrong: ['0^2 (mod 7) = 3'], answer: true, last: true},
  ];
  for (const slip of slips) {
    test(slip.what, () => {
      const right = sheet(slip.numbers);
      const worked = stepsOf(withLine(right, slip.from, slip.to, slip.last));
      assert.deepEqual(wrongLines(worked), slip.wrong);
      assert.equal(Boolean(worked.answer.wrong), slip.answer, worked.answer.text);
      for (const step of worked.steps.filter((s) => s.wrong)) {
        assert.match(step.text, /does not follow/, step.line);
      }
    });
  }

  test('the answer that does not follow names the figure worked directly', () => {
    const worked = stepsOf(withLine(sheet('3 5 7'), '=5* (mod 7)', '=6* (mod 7)'));
    assert.equal(worked.answer.wrong, true);
    assert.ok(figures(worked.answer.text).includes(5n), worked.answer.text);
  });
});
