// A sheet's arithmetic, line by line: the binary line, each row of the
// table and each product line, with what stands behind it worked exactly
// in BigInt, then the answer, in plain words that say why each step may be
// taken, once, where it first applies.  The figures are read from the
// sheet's own lines, so that the program stays the one source of the
// sheet; where a line does not follow from the arithmetic, its words say
// so rather than hide it.  explain.js shows them.
//
// Each text is a list of parts: plain words, and equations ({eq}), which
// the page keeps whole on a line.
/** @typedef {string | {eq: string}} Part */
var binaryLine = /Your power in binary is: ([01]{8})$/;
var firstRow = /^(-?\d+) \(mod (-?\d+)\) = (-?\d+)$/;
var squareRow = /^(-?\d+)\^2 \(mod (-?\d+)\) = (-?\d+)$/;
var productLine = /^=((?:-?\d+\*)+) \(mod (-?\d+)\)$/;

// The sheet's parts, from its lines (each without its line end):
// {binary, rows, products, mod}, or null where it has no worked table.
function partsOf(lines) {
  var at = -1;
  for (var i = 0; i < lines.length && at < 0; i++) {
    if (binaryLine.test(lines[i])) {
      at = i;
    }
  }
  if (at < 0) {
    return null;
  }
  var parts = {binary: {line: lines[at], digits: binaryLine.exec(lines[at])[1]}, rows: [], products: []};
  for (i = at + 1; i < lines.length; i++) {
    var found = (parts.rows.length === 0 ? firstRow : squareRow).exec(lines[i]);
    if (found) {
      parts.rows.push({line: lines[i], base: BigInt(found[1]), mod: BigInt(found[2]), value: BigInt(found[3])});
      continue;
    }
    found = productLine.exec(lines[i]);
    if (found && parts.rows.length > 0) {
      parts.products.push({line: lines[i], mod: BigInt(found[2]), factors: found[1].slice(0, -1).split('*').map(BigInt)});
    }
  }
  if (parts.rows.length === 0) {
    return null;
  }
  parts.mod = parts.rows[0].mod;
  return parts;
}

// Figures as the sheet writes them: plain digits, a leading minus.
function figure(n) {
  return String(n);
}

function abs(n) {
  return n < 0n ? -n : n;
}

function listed(items) {
  if (items.length < 2) {
    return items.join('');
  }
  return items.slice(0, -1).join(', ') + ' and ' + items[items.length - 1];
}

// An equation, kept whole on a line by the page.
function eq(text) {
  return {eq: text};
}

// A figure in a product or a power: a negative one in brackets.
function factor(n) {
  return n < 0n ? '(' + figure(n) + ')' : figure(n);
}

// The number to a power, as a reader writes it: 3^5, (-3)^5.
function power(base, p) {
  return factor(base) + '^' + figure(p);
}

// A division as the program does it, checkable by hand: n = q × m + r,
// the quotient truncated toward zero as C truncates it, so that the
// remainder has the sign of n (BigInt's / and % are these).
function division(n, mod) {
  var q = n / mod;
  var r = n % mod;
  return figure(n) + ' = ' + figure(q) + ' \u00d7 ' + factor(mod) + (r < 0n ? ' \u2212 ' + figure(-r) : ' + ' + figure(r));
}

// The power of the number that row k (from 1) stands for.
function rowPower(k) {
  return 1n << BigInt(k - 1);
}

// The rows that the binary line picks, lowest first, by number (from 1).
function pickedRows(parts) {
  var rows = [];
  for (var k = 1; k <= 8; k++) {
    if (parts.binary.digits[8 - k] === '1') {
      rows.push(k);
    }
  }
  return rows;
}

// The first picked row after row k.
function nextPicked(parts, k) {
  return pickedRows(parts).filter(function (j) {
    return j > k;
  })[0];
}

// What row k is to the power: "picked" (a 1 digit picks it), "needed" (it
// is squared on the way to a later picked row) or "unused".
function rowKind(parts, k) {
  var rows = pickedRows(parts);
  if (rows.indexOf(k) >= 0) {
    return 'picked';
  }
  return rows.length > 0 && k < rows[rows.length - 1] ? 'needed' : 'unused';
}

function explainBinary(parts) {
  var n = parts.rows[0].base;
  var p = BigInt('0b' + parts.binary.digits);
  var rows = pickedRows(parts);
  if (rows.length === 0) {
    return {text: ['The power in binary, highest digit first: 0 has no 1 digit, so no row of the table is picked. ' +
      'Any number to the power 0 is 1 (the sheet takes ', eq('0^0 = 1'), ' too), so the chain is 1 alone.']};
  }
  var highFirst = rows.slice().reverse();
  var terms = highFirst.map(function (k) {
    return figure(rowPower(k));
  }).join(' + ');
  var text = /** @type {Part[]} */ (['Read from the right, the binary digits stand for 1, 2, 4, 8 and so on']);
  if (rows.length === 1) {
    return {text: text.concat([': the one 1 digit, worth ' + terms + ', picks row ' + rows[0] + ', which stands for ',
      eq(power(n, p)), '.'])};
  }
  var product = highFirst.map(function (k) {
    return power(n, rowPower(k));
  }).join(' \u00d7 ');
  return {text: text.concat([': ', eq(figure(p) + ' = ' + terms), '. Multiplying adds powers, so ',
    eq(power(n, p) + ' = ' + product), ': the 1 digits pick rows ' + listed(highFirst.map(String)) +
    ', which stand for those powers, and only they are multiplied.'])};
}

// Says where a line does not follow from its arithmetic.
function disagreement(words) {
  return {text: ['This line does not follow from the arithmetic: ' + words + '.'], wrong: true};
}

// Why a square may be taken of a row already reduced: said at the first
// row that is squared for the power.
function whyReduce(mod) {
  return ' Squaring doubles the power a row stands for, and only remainders matter ((a mod ' + figure(mod) +
    ')^2 leaves what a^2 leaves), so each row is reduced before it is squared.';
}

function explainRow(parts, k, said) {
  var row = parts.rows[k - 1];
  var n = parts.rows[0].base;
  if (row.mod !== parts.mod) {
    return disagreement('its mod is ' + figure(row.mod) + ', not ' + figure(parts.mod));
  }
  var kind = rowKind(parts, k);
  if (k === 1) {
    if (row.value !== row.base) {
      return disagreement('the first row shows ' + figure(row.base) + ' on one side and ' + figure(row.value) +
        ' on the other');
    }
    if (kind === 'unused') {
      return {text: ['Unused.'], kind: kind};
    }
    var text = /** @type {Part[]} */ (['Row 1' + (kind === 'picked' ? ', picked' : ', needed for row ' + nextPicked(parts, 1)) +
      ': the number as typed, for ', eq(power(n, 1n))]);
    var r = n % parts.mod;
    return {text: r === n ? text.concat(', already reduced.') : text.concat(['. The sheet writes it unreduced ' +
      'and reduces from row 2 on; it leaves ' + figure(r) + ': ', eq(division(n, parts.mod)), '.']), kind: kind};
  }
  var before = parts.rows[k - 2].value;
  if (row.base !== before) {
    return disagreement('it squares ' + figure(row.base) + ', but the row before ends in ' + figure(before));
  }
  var square = row.base * row.base;
  if (square % parts.mod !== row.value) {
    return disagreement(factor(row.base) + '^2 = ' + figure(square) + ', which leaves ' +
      figure(square % parts.mod) + ', not ' + figure(row.value) + ', when divided by ' + figure(parts.mod));
  }
  if (kind === 'unused') {
    return {text: ['Unused.'], kind: kind};
  }
  var words = ['Row ' + k + (kind === 'picked' ? ', picked' : ', needed for row ' + nextPicked(parts, k)) + ': ',
    eq(factor(row.base) + '^2 = ' + division(square, parts.mod)), ', for ', eq(power(n, rowPower(k))), '.'];
  if (k === 2 && n < 0n) {
    words.push(' On the sheet ' + figure(n) + '^2 is ' + factor(n) + '^2, the number squared; ' +
      'it is not −(' + figure(-n) + '^2), as -' + figure(-n) + '**2 is in Python.');
  }
  if (!said.why) {
    said.why = true;
    words.push(whyReduce(parts.mod));
  }
  return {text: words, kind: kind};
}

function sameList(a, b) {
  return a.length === b.length && a.every(function (n, i) {
    return n === b[i];
  });
}

// The chain starts from the picked rows, each followed by *, or from 1,
// the empty product, where none is picked.
function firstFactors(parts) {
  var rows = pickedRows(parts);
  return rows.length === 0 ? [1n] : rows.map(function (k) {
    return parts.rows[k - 1].value;
  });
}

// What each factor of product line i stands for: {value, row (or null for
// the product so far), power}.
function factorsOf(parts, i) {
  var rows = pickedRows(parts);
  var line = parts.products[i];
  if (rows.length === 0) {
    return line.factors.map(function (value) {
      return {value: value, row: null, power: 0n};
    });
  }
  var sofar = 0n;
  for (var j = 0; j <= i && j < rows.length; j++) {
    sofar += rowPower(rows[j]);
  }
  return line.factors.map(function (value, at) {
    if (at === 0 && i > 0) {
      return {value: value, row: null, power: sofar};
    }
    var k = rows[i === 0 ? at : i + at];
    return {value: value, row: k === undefined ? null : k, power: k === undefined ? 0n : rowPower(k)};
  });
}

function named(n, f) {
  return figure(f.value) + (f.row === null ? ', the product so far (' : ' (row ' + f.row + ', ') +
    power(n, f.power) + ')';
}

function explainProduct(parts, i) {
  var n = parts.rows[0].base;
  var line = parts.products[i];
  var next = parts.products[i + 1];
  if (line.mod !== parts.mod) {
    return disagreement('its mod is ' + figure(line.mod) + ', not ' + figure(parts.mod));
  }
  if (i === 0 && !sameList(line.factors, firstFactors(parts))) {
    return disagreement('the first line should list ' + firstFactors(parts).map(figure).join('*') +
      '*, the picked rows');
  }
  var factors = line.factors;
  var each = factorsOf(parts, i);
  var product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
  var reduced = product % parts.mod;
  var rest = factors.slice(factors.length === 1 ? 1 : 2);
  var reached = factors.length === 1 ? each[0].power : each[0].power + each[1].power;
  var opening;
  if (pickedRows(parts).length === 0) {
    opening = 'No row is picked: the chain starts from 1, the number to the power 0. ';
  } else if (i === 0) {
    opening = factors.length === 1 ? 'One row is picked: ' + named(n, each[0]) + '. '
      : 'The chain starts from the picked rows, lowest first: ' + listed(each.map(function (f) {
        return named(n, f);
      })) + '. ';
  } else {
    opening = factors.length > 1 ? named(n, each[0]) + ', times ' + named(n, each[1]) + ': ' : '';
  }
  var worked = factors.length === 1 ? ['Alone, it is reduced: ', eq(division(product, parts.mod))]
    : [eq(figure(factors[0]) + ' \u00d7 ' + factor(factors[1]) + ' = ' + division(product, parts.mod)),
      ', for ', eq(power(n, reached))];
  if (next) {
    if (!sameList(next.factors, [reduced].concat(rest))) {
      return disagreement('the next line should list ' + [reduced].concat(rest).map(figure).join('*') +
        '*, not ' + next.factors.map(figure).join('*') + '*');
    }
    return {text: [opening].concat(worked, ['; the next line starts with ' + figure(reduced) +
      (rest.length > 0 ? ', then the rows not yet multiplied.' : '.')])};
  }
  if (rest.length > 0 || reduced !== product) {
    return disagreement('the chain stops on it, but ' + (rest.length > 0 ? 'factors are left to multiply'
      : figure(product) + ' is not yet reduced'));
  }
  if (factors.length === 1) {
    return {text: i === 0 ? [opening, 'It is already reduced, so the chain is this line alone, and ' +
      figure(product) + ' is the answer.']
      : [named(n, each[0]) + ', is reduced: the chain ends on this line of its own, as the product before it ' +
        'needed reducing, and ' + figure(product) + ' is the answer.']};
  }
  return {text: [opening].concat(worked, [', already reduced: the chain ends on this line, and ' +
    figure(product) + ' is the answer.'])};
}

// The residue of number to the power modulo mod, worked directly, with
// the sign of the number divided, as the sheet's remainders take it.
/**
 * @param {bigint} number
 * @param {bigint} power
 * @param {bigint} mod
 */
function residue(number, power, mod) {
  var m = mod < 0n ? -mod : mod;
  var base = (number < 0n ? -number : number) % m;
  var result = 1n % m;
  for (var p = power; p > 0n; p >>= 1n) {
    if (p & 1n) {
      result = result * base % m;
    }
    base = base * base % m;
  }
  return number < 0n && (power & 1n) === 1n ? -result : result;
}

function explainAnswer(parts) {
  var number = parts.rows[0].base;
  var p = BigInt('0b' + parts.binary.digits);
  var last = parts.products[parts.products.length - 1];
  var answer;
  var how = '';
  if (last) {
    answer = last.factors.length === 1 ? last.factors[0] % parts.mod : last.factors[0] * last.factors[1];
  } else {
    // No product line: a single row is picked, and it is the answer.
    var rows = pickedRows(parts);
    answer = rows.length === 1 && rows[0] <= parts.rows.length ? parts.rows[rows[0] - 1].value : null;
    how = ', the picked row, row ' + rows[0] + ': the sheet has no product line, as its one picked row is 0';
  }
  var direct = residue(number, p, parts.mod);
  if (answer !== direct) {
    return disagreement('the sheet ends on ' + (answer === null ? 'no answer' : figure(answer)) + ', but ' +
      figure(number) + ' to the power ' + figure(p) + ' modulo ' + figure(parts.mod) + ', worked directly, is ' +
      figure(direct));
  }
  var size = abs(parts.mod);
  var text = /** @type {Part[]} */ ([figure(number) + ' to the power ' + figure(p) +
    ' modulo ' + figure(parts.mod) + ' is ' + figure(answer) + how]);
  if (answer < 0n) {
    text.push(', which from 0 up is ', eq(figure(answer) + ' + ' + figure(size) + ' = ' + figure(answer + size)),
      ': the sheet\u2019s remainders take the sign of the number divided, as C\u2019s do');
  }
  text.push('.');
  if (parts.mod < 0n) {
    // Python's %, and a spreadsheet's MOD, take the sign of the mod.
    var theirs = answer > 0n ? answer - size : answer;
    text.push(' With a negative mod, many tools (Python\u2019s %, a spreadsheet\u2019s MOD) give the remainder ' +
      'the sign of the mod instead: ' + (theirs === answer ? 'they give ' + figure(answer) + ' here too.'
      : 'they would give ' + figure(theirs) + '.'));
  }
  return {text: text};
}

// The words of a text: its parts joined.
function plain(parts) {
  return parts.map(function (part) {
    return typeof part === 'string' ? part : part.eq;
  }).join('');
}

// The steps of a sheet's lines (each without its line end), in the
// sheet's order, each {line, text, parts, wrong, kind} (kind, for a row:
// "picked", "needed" or "unused"), and its answer, {text, parts, wrong};
// null for a sheet with no worked table.
function stepsOf(lines) {
  var parts = partsOf(lines);
  if (!parts) {
    return null;
  }
  var said = {why: false};
  var steps = [withLine(parts.binary.line, explainBinary(parts))];
  parts.rows.forEach(function (row, i) {
    steps.push(withLine(row.line, explainRow(parts, i + 1, said)));
  });
  parts.products.forEach(function (line, i) {
    steps.push(withLine(line.line, explainProduct(parts, i)));
  });
  var answer = explainAnswer(parts);
  return {steps: steps, answer: {text: plain(answer.text), parts: answer.text, wrong: Boolean(answer.wrong)}};
}

function withLine(line, said) {
  return {line: line, text: plain(said.text), parts: said.text, wrong: Boolean(said.wrong), kind: said.kind || null};
}

export {stepsOf, partsOf, pickedRows, figure, abs, factor, power};
