// A try sheet's model in node, by its properties over many of the
// program's own sheets: every line the sheet's, each level leaving blank
// what the level below does and more, every copy of a figure after what
// it copies and hidden until that is written, the answer always blank
// and last.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {exercisesFrom, residue, run, sheetOf} from '../native-sheets.mjs';
import {readSheet} from '../sheet/read.js';
import {figureAt, highestLevel, levels, shownAt, trySheet} from './model.js';

const exercises = exercisesFrom(7, 90);

// A line of the try sheet with every figure written in.
function written(line) {
  return line.pieces.map((piece) => (typeof piece === 'string' ? piece : piece.value)).join('');
}

const keyOf = (blank) => `${blank.line.id}:${blank.piece.figure}`;

describe('a try sheet, at every level of every sheet', () => {
  for (const numbers of exercises) {
    test(numbers, () => {
      const sheet = sheetOf(numbers);
      const worked = [sheet.binary.line.slice(sheet.binary.line.indexOf('Your power')),
        ...sheet.rows.map((row) => row.line), ...sheet.products.map((line) => line.line)];
      const [number, power, mod] = numbers.split(' ').map(BigInt);
      let below = [];
      for (const {level} of levels) {
        const model = trySheet(sheet, level);
        const where = `${numbers}, level ${level}`;
        // Written in, it is the program's sheet, line for line.
        assert.deepEqual(model.lines.slice(0, -1).map(written), worked, `${where}: the lines`);
        assert.deepEqual(model.lines.map((line) => line.kind),
          ['binary', ...sheet.rows.map(() => 'row'), ...sheet.products.map(() => 'product'), 'answer'], where);
        const keys = model.blanks.map(keyOf);
        for (const key of below) {
          assert.ok(keys.includes(key), `${where} gives ${key} away, which the level below leaves blank`);
        }
        below = keys;
        // The answer is blank, and last: the residue, as the sheet takes
        // its sign.
        const last = model.blanks.at(-1);
        assert.equal(last.line.kind, 'answer', where);
        assert.equal(last.value, String(residue(number, power, mod)), where);
        assert.deepEqual(model.blanks.map((blank) => blank.index), [...model.blanks.keys()], where);
        // Blanks come in the sheet's order.
        const order = model.blanks.map((blank) => model.lines.indexOf(blank.line));
        assert.deepEqual(order, [...order].sort((a, b) => a - b), `${where}: the blanks' order`);
        for (const line of model.lines) {
          for (const piece of line.pieces.filter((p) => typeof p !== 'string' && p.source)) {
            const from = figureAt(model, piece.source);
            const at = `${where}: line ${line.id}, figure ${piece.figure}`;
            // A copy copies a figure of the same value, on a line before it
            // (or earlier on its own line).
            assert.equal(from.value, piece.value, at);
            assert.ok(model.lines.findIndex((l) => l.id === piece.source.line) <= model.lines.indexOf(line), at);
            // It is on the sheet exactly when what it copies is.
            for (let writtenUpTo = -1; writtenUpTo <= model.blanks.length; writtenUpTo++) {
              assert.equal(shownAt(model, piece, writtenUpTo), shownAt(model, from, writtenUpTo), at);
            }
          }
        }
        // No blank is on the sheet before its turn, and each is after it.
        for (const blank of model.blanks) {
          assert.equal(shownAt(model, blank.piece, blank.index), false, `${where}: ${keyOf(blank)}`);
          assert.equal(shownAt(model, blank.piece, blank.index + 1), true, `${where}: ${keyOf(blank)}`);
        }
      }
      // The highest level is the whole sheet: every figure worked, and
      // none but the mod, row 1 and copies given.
      const whole = trySheet(sheet, highestLevel);
      for (const line of whole.lines) {
        for (const piece of line.pieces.filter((p) => typeof p !== 'string' && !p.blank && !p.source)) {
          assert.ok(piece.value === String(mod) || line.id === '1', `${numbers}: line ${line.id} gives ${piece.value}`);
        }
      }
    });
  }

  test('what each level leaves blank, on two sheets written out', () => {
    const rows = ['2:2', '3:2', '4:2', '5:2', '6:2', '7:2', '8:2'];
    const digits = [0, 1, 2, 3, 4, 5, 6, 7].map((f) => `0:${f}`);
    const cases = [
      ['3 5 7', [['10:0', 'answer:0'], ['9:0', '9:1', '10:0', 'answer:0']]],
      ['7 123 221', [['14:0', 'answer:0'],
        ['9:0', '9:1', '9:2', '9:3', '9:4', '9:5', '10:0', '11:0', '12:0', '13:0', '14:0', 'answer:0']]],
      ['5 0 7', [['answer:0'], ['9:0', 'answer:0']]],
    ];
    for (const [numbers, [one, two]] of cases) {
      const sheet = sheetOf(numbers);
      const blanks = (level) => trySheet(sheet, level).blanks.map(keyOf);
      assert.deepEqual(blanks(1), one, `${numbers}, level 1`);
      assert.deepEqual(blanks(2), two, `${numbers}, level 2`);
      assert.deepEqual(blanks(3), [...rows, ...two], `${numbers}, level 3`);
      assert.deepEqual(blanks(4), [...digits, ...rows, ...two], `${numbers}, level 4`);
    }
  });

  test('a sheet that cannot be worked has no sheet to try', () => {
    for (const numbers of ['3 5 0', '3 256 7', 'x']) {
      assert.equal(readSheet(run(numbers).lines), null, numbers);
    }
  });
});
