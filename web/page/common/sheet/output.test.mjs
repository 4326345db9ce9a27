// A run's output record in node: its text and lines as a terminal shows
// them, what was typed as the sheet shows it, and the program's messages.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {add, emptyOutput, errorsOf, linesOf, textOf, typedLines} from './output.js';

// An output made of [kind, text] pieces, in order.
function made(pieces) {
  const output = emptyOutput();
  for (const [kind, text] of pieces) {
    add(output, text, kind);
  }
  return output;
}

test('the text and lines are the pieces in order, whatever their kinds', () => {
  const output = made([['out', 'Please enter your number: '], ['typed', '3 5 7\n'], ['out', 'Your power'],
    ['out', ' in binary is: 00000101\n'], ['err', 'oops\n'], ['out', '']]);
  assert.equal(output.pieces.length, 5, 'an empty piece is none');
  assert.equal(textOf(output), 'Please enter your number: 3 5 7\nYour power in binary is: 00000101\noops\n');
  assert.deepEqual(linesOf(output), ['Please enter your number: 3 5 7', 'Your power in binary is: 00000101', 'oops']);
  assert.deepEqual(linesOf(made([['out', 'a\nb']])), ['a', 'b'], 'a last line without its end');
  assert.deepEqual(linesOf(emptyOutput()), []);
});

test('what was typed is one stretch a line, however it was sent', () => {
  const cases = [
    [[['out', 'n: '], ['typed', '3\n'], ['out', 'p: '], ['typed', '5\n']], ['3', '5']],
    // Ctrl+D sends a line in parts, which the sheet shows as one.
    [[['out', 'n: '], ['typed', '3'], ['typed', '4\n']], ['34']],
    // A line pasted whole with the next begun.
    [[['typed', '3\n5\n7']], ['3', '5', '7']],
    // The program writes between two parts of a line: two stretches.
    [[['typed', '3'], ['out', 'x'], ['typed', ' 4\n']], ['3', '4']],
    [[['out', 'n: ']], []],
  ];
  for (const [pieces, lines] of cases) {
    assert.deepEqual(typedLines(made(pieces)), lines, JSON.stringify(pieces));
  }
});

test("the program's messages are its standard error's lines, in one line of words", () => {
  assert.equal(errorsOf(made([['out', 'Please enter your mod: '], ['typed', '0\n'],
    ['err', 'The mod must '], ['err', 'not be 0.\n'], ['err', '  Try again.\n']])), 'The mod must not be 0. Try again.');
  assert.equal(errorsOf(made([['out', 'fine\n']])), '');
});
