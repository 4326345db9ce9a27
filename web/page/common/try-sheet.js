// A try sheet's arithmetic: the program's own sheet for an exercise, with
// the figures that the student is to work left blank, as many as the
// level asks (faded from the end: the answer first, the whole sheet
// last); each figure the student writes judged against the sheet's, a
// hint at the first slip that gives the working and never the figure,
// and the slips named as a student can tell a teacher.  Exact, in BigInt;
// nothing here touches the page.
import {abs, factor, figure, partsOf, pickedRows, power} from './sheet-steps.js';

// The levels, and what each leaves blank (the page's help says the same).
export var levels = [
  {level: 1, blanks: 'the answer, and the last product line\u2019s first figure where it is worked from the line before'},
  {level: 2, blanks: 'every product line: the rows that the power picks, then each line\u2019s first figure'},
  {level: 3, blanks: 'the remainders of the rows of the table too'},
  {level: 4, blanks: 'the binary digits too: the whole sheet'},
];

// The ranges of "New exercise": small enough to be worked by hand in a few
// minutes, large enough to need every step: a number of 2 to 30, a power of
// 2 to 63 (up to six binary digits set), a mod of 3 to 40.
export var ranges = {number: [2, 30], power: [2, 63], mod: [3, 40]};

/**
 * @typedef {{figure: number, value: string, blank: boolean, source: ?{line: number, figure: number}}} Figure
 * @typedef {string | Figure} Piece
 */

// The ordinal of a product line, by its place in the chain.
var ordinals = ['first', 'second', 'third', 'fourth', 'fifth', 'sixth', 'seventh', 'eighth', 'ninth'];

// The try sheet for a worked sheet's lines (each without its line end) at
// a level (1 to 4): its lines in the sheet's order, each {line, name,
// pieces}, where line is 0 (the binary line), 1 to 8 (the rows), 9, 10, ...
// (the product lines) or "answer", and pieces are text and figures, each
// figure {figure, value, blank, source}: source is the figure it copies
// ({line, figure}), shown only once that one is right or shown; and the
// numbers {number, power, mod}.  null for a sheet with no worked table.
export function trySheet(lines, level) {
  var parts = partsOf(lines);
  if (!parts) {
    return null;
  }
  var n = parts.rows[0].base;
  var mod = parts.mod;
  var p = BigInt('0b' + parts.binary.digits);
  var out = [];

  var digits = parts.binary.digits.split('').map(function (digit, i) {
    return {figure: i, value: digit, blank: level >= 4, source: null};
  });
  out.push({line: 0, name: 'the binary line',
    pieces: /** @type {Piece[]} */ (['Your power in binary is: ']).concat(digits)});

  parts.rows.forEach(function (row, i) {
    var k = i + 1;
    var base = {figure: 0, value: figure(row.base), blank: false, source: k === 1 ? null : {line: k - 1, figure: 2}};
    var value = {figure: 2, value: figure(row.value), blank: level >= 3 && k > 1,
      source: k === 1 ? {line: 1, figure: 0} : null};
    out.push({line: k, name: 'row ' + k, pieces: k === 1
      ? [base, ' (mod ', modFigure(mod), ') = ', value]
      : [base, '^2 (mod ', modFigure(mod), ') = ', value]});
  });

  var chain = parts.products;
  chain.forEach(function (product, i) {
    var at = 9 + i;
    var last = i === chain.length - 1;
    var pieces = /** @type {Piece[]} */ (['=']);
    product.factors.forEach(function (value, j) {
      var blank;
      var source = null;
      if (i === 0) {
        blank = level >= 2;
      } else if (j === 0) {
        blank = level >= 2 || (level === 1 && last);
      } else {
        blank = false;
        source = {line: at - 1, figure: j + (chain[i - 1].factors.length > 1 ? 1 : 0)};
      }
      pieces.push({figure: j, value: figure(value), blank: blank, source: source}, '*');
    });
    pieces.push(' (mod ', modFigure(mod, product.factors.length), ')');
    out.push({line: at, name: 'the ' + ordinals[i] + ' product line', pieces: pieces});
  });

  var answer = residueOf(parts);
  out.push({line: 'answer', name: 'the answer', pieces: [power(n, p) + ' (mod ' + figure(mod) + ') = ',
    {figure: 0, value: figure(answer), blank: true, source: null}]});
  return {numbers: {number: n, power: p, mod: mod}, lines: out};
}

// The mod, always given, as the figure after the others on its line.
function modFigure(mod, at) {
  return {figure: at === undefined ? 1 : at, value: figure(mod), blank: false, source: null};
}

// The sheet's answer: the last product line's figure (or the product of
// its two), or the one picked row where there is no product line.
function residueOf(parts) {
  var last = parts.products[parts.products.length - 1];
  if (!last) {
    return parts.rows[pickedRows(parts)[0] - 1].value;
  }
  return last.factors.length === 1 ? last.factors[0] : last.factors[0] * last.factors[1];
}

// Each figure of a try sheet that the student is to write, in the sheet's
// order: {line, figure, value, name, source}.
export function blanksOf(sheet) {
  var found = [];
  sheet.lines.forEach(function (line) {
    line.pieces.forEach(function (piece) {
      if (typeof piece !== 'string' && piece.blank) {
        found.push({line: line.line, figure: piece.figure, value: piece.value, name: figureName(line, piece),
          source: piece.source});
      }
    });
  });
  return found;
}

// A figure named as a student would tell a teacher: "row 4, the
// remainder", "the second product line, the first figure".
export function figureName(line, piece) {
  if (line.line === 0) {
    return 'the binary line, digit ' + (piece.figure + 1);
  }
  if (line.line === 'answer') {
    return 'the answer';
  }
  if (typeof line.line === 'number' && line.line <= 8) {
    return line.name + ', ' + (piece.figure === 2 ? 'the remainder' : 'the figure squared');
  }
  return line.name + ', ' + (piece.figure === 0 ? 'the first figure' : 'factor ' + (piece.figure + 1));
}

// What the student wrote, judged against the sheet's figure: "invalid"
// (not a whole number: digits, with one leading minus), "right", or
// "wrong"; a remainder congruent to the sheet's but of the other sign is
// right, with a note of the sheet's own figure and why.  mod: the sheet's
// mod, for a remainder; null for a figure that only the same figure
// matches (a binary digit).
export function judge(expected, typed, mod) {
  var text = typed.trim().replace(/\u2212/g, '-');
  if (!/^-?\d+$/.test(text)) {
    // What was typed is said back, so that a second slip of the same kind
    // is told again, not taken for the first.
    return {result: 'invalid', note: (text === '' ? 'Write a whole number' : '\u201c' + text +
      '\u201d is not a whole number: write one') + ': digits, with a minus in front if it is negative.'};
  }
  var got = BigInt(text);
  var want = BigInt(expected);
  if (got === want) {
    return {result: 'right', note: ''};
  }
  if (mod !== null && mod !== 0n && got !== 0n && want !== 0n && (got < 0n) !== (want < 0n) &&
      (got - want) % mod === 0n && abs(got) < abs(mod)) {
    return {result: 'right', note: 'Right: the sheet writes ' + figure(want) + ', as its remainders take the sign ' +
      'of the number divided; ' + figure(got) + ' is the same remainder ' + (got < 0n ? 'below 0.' : 'from 0 up.')};
  }
  return {result: 'wrong', note: ''};
}

// The mod that a figure is a remainder of, or null for a binary digit,
// which only the same digit matches.
export function modFor(sheet, blank) {
  return blank.line === 0 ? null : sheet.numbers.mod;
}

// The working of one figure, without the figure: what a teacher says at
// the first slip.
export function hint(sheet, blank) {
  var mod = sheet.numbers.mod;
  var lines = sheet.lines;
  var n = sheet.numbers.number;
  if (blank.line === 0) {
    var p = sheet.numbers.power;
    var terms = [];
    for (var bit = 128n; bit >= 1n; bit >>= 1n) {
      if (p & bit) {
        terms.push(figure(bit));
      }
    }
    return 'Read from the right, the digits stand for 1, 2, 4, 8 and so on; this one stands for ' +
      figure(1n << BigInt(7 - blank.figure)) + '. ' + figure(p) + ' = ' + (terms.length ? terms.join(' + ') : '0') + '.';
  }
  if (blank.line === 'answer') {
    var last = lines[lines.length - 2];
    var values = figuresOf(last);
    if (last.line === 8) {
      return 'With no product line, the answer is the one picked row\u2019s figure.';
    }
    return values.length > 2 ? 'The chain ends on its last line, whose two figures multiplied make the answer: ' +
      values[0] + ' \u00d7 ' + values[1] + '.' : 'The chain ends on its last line: its one figure is the answer.';
  }
  if (blank.line <= 8) {
    var base = BigInt(figuresOf(lines[blank.line])[0]);
    var square = base * base;
    return power(base, 2n) + ' = ' + figure(square) + ' = ' + figure(square / mod) + ' \u00d7 ' + factor(mod) +
      ' + ?';
  }
  if (blank.line === 9) {
    var picked = lines[0].pieces.slice(1).map(function (piece, i) {
      return piece.value === '1' ? 8 - i : 0;
    }).filter(Boolean).reverse();
    if (picked.length === 0) {
      return 'No row is picked: the chain starts from 1, ' + power(n, 0n) + '.';
    }
    return 'The chain starts from the picked rows, lowest first: rows ' + picked.join(', ') +
      '. This figure is row ' + picked[blank.figure] + '\u2019s.';
  }
  var before = figuresOf(lines[lines.indexOf(lineOf(sheet, blank.line)) - 1]);
  var a = BigInt(before[0]);
  var b = before.length > 2 ? BigInt(before[1]) : 1n;
  var product = a * b;
  return (before.length > 2 ? figure(a) + ' \u00d7 ' + factor(b) + ' = ' : '') + figure(product) + ' = ' +
    figure(product / mod) + ' \u00d7 ' + factor(mod) + ' + ?';
}

function lineOf(sheet, at) {
  return sheet.lines.filter(function (line) {
    return line.line === at;
  })[0];
}

// A line's figures, as the sheet writes them, the mod last.
function figuresOf(line) {
  return line.pieces.filter(function (piece) {
    return typeof piece !== 'string';
  }).map(function (piece) {
    return piece.value;
  });
}

// The end of a try sheet: {right, total, slips}, right the figures right
// at the first try, slips the names of the others.  results: for each
// blank in order, its tries ("right", "wrong" or "shown", in order).
export function summary(blanks, results) {
  var right = 0;
  var slips = [];
  blanks.forEach(function (blank, i) {
    var tries = results[i] || [];
    if (tries[0] === 'right') {
      right++;
    } else {
      slips.push(blank.name);
    }
  });
  return {right: right, total: blanks.length, slips: slips};
}

// A new exercise within the ranges, from random(), which gives numbers in
// [0, 1) as Math.random does: a power with at least two 1 digits, so that
// the chain has a product to work.
export function newExercise(random) {
  function pick(range) {
    return range[0] + Math.floor(random() * (range[1] - range[0] + 1));
  }
  var power = pick(ranges.power);
  while ((power & (power - 1)) === 0) {
    power = pick(ranges.power);
  }
  return {number: pick(ranges.number), power: power, mod: pick(ranges.mod)};
}

// What a blank asks, in words, once it is the student's turn: its name,
// then what it is worked from, by the figures already on the sheet
// ("row 3, the remainder of 2 squared modulo 7").  Only for the blank
// being worked, whose sources are all shown by then.
export function question(sheet, blank) {
  var mod = figure(sheet.numbers.mod);
  if (blank.line === 0) {
    return blank.name + ' of 8, which stands for ' + figure(1n << BigInt(7 - blank.figure));
  }
  if (blank.line === 'answer') {
    var numbers = sheet.numbers;
    return 'the answer: ' + figure(numbers.number) + ' to the power ' + figure(numbers.power) + ' modulo ' + mod;
  }
  var line = lineOf(sheet, blank.line);
  var values = figuresOf(line);
  if (blank.line <= 8) {
    return line.name + ', the remainder of ' + values[0] + ' squared modulo ' + mod;
  }
  if (blank.line === 9) {
    var count = values.length - 1;
    return line.name + ', factor ' + (blank.figure + 1) + ' of ' + count + ': the ' + ordinals[blank.figure] +
      ' picked row\u2019s figure';
  }
  var before = figuresOf(sheet.lines[sheet.lines.indexOf(line) - 1]);
  var times = before.length > 2 ? before[0] + ' times ' + before[1] : before[0];
  return line.name + ', the first figure: ' + times + ' modulo ' + mod;
}

// An exercise's numbers as a link and a try sheet's data-numbers hold
// them: "7,123,221".
export function numbersText(numbers) {
  return [numbers.number, numbers.power, numbers.mod].map(figure).join(',');
}

// An exercise in words: "7 to the power 123 modulo 221".
export function exerciseWords(numbers) {
  return figure(numbers.number) + ' to the power ' + figure(numbers.power) + ' modulo ' + figure(numbers.mod);
}

// A try sheet's summary in words a student can copy to a teacher:
// "7 to the power 123 modulo 221, level 2: 7 of 9 figures right at the
// first try. Slips: row 4, the remainder; the answer."
export function summaryWords(numbers, level, done) {
  var count = done.right === done.total
    ? (done.total === 1 ? 'the one figure' : 'all ' + done.total + ' figures') + ' right at the first try.'
    : done.right + ' of ' + done.total + ' figures right at the first try.';
  var slips = done.slips.length > 0 ? ' Slips: ' + done.slips.join('; ') + '.' : '';
  return exerciseWords(numbers) + ', level ' + level + ': ' + count + slips;
}

// A set's summary: each item {words, done}, words the exercise in words,
// done a try sheet's summary, or null for one that could not be worked.
export function setSummaryWords(items, level) {
  var right = 0;
  var total = 0;
  var notes = [];
  items.forEach(function (item, i) {
    var name = 'exercise ' + (i + 1) + ' (' + item.words + ')';
    if (!item.done) {
      notes.push(name + ' could not be worked');
      return;
    }
    right += item.done.right;
    total += item.done.total;
    if (item.done.slips.length > 0) {
      notes.push(name + ': ' + item.done.slips.join(', '));
    }
  });
  var words = 'The set, ' + items.length + ' exercises at level ' + level + ': ' + right + ' of ' + total +
    ' figures right at the first try.';
  return words + (notes.length > 0 ? ' ' + notes.map(function (note) {
    return note.charAt(0).toUpperCase() + note.slice(1) + '.';
  }).join(' ') : '');
}
