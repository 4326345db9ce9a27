// The earlier sheets: each finished run, oldest first, kept in #earlier
// as it was, with its explanation, a line that says how it ended, its own
// Copy control and its own link, each finished try sheet before the
// program's sheet for its numbers; and Clear, which takes them all away.
var earlier = document.getElementById('earlier');

// from: the element whose children are the sheet (they move); explained:
// its explanation, which goes with it, or null; endWords: how it ended;
// link: its own address, or ''.
function keep(from, explained, endWords, link) {
  var sheet = document.createElement('div');
  sheet.className = 'sheet';
  while (from.firstChild) {
    sheet.appendChild(from.firstChild);
  }
  if (explained) {
    sheet.appendChild(explained);
  }
  var end = document.createElement('div');
  end.className = 'end';
  var words = document.createElement('span');
  words.textContent = endWords;
  var button = document.createElement('button');
  button.type = 'button';
  button.className = 'copy';
  button.textContent = 'Copy sheet';
  end.append(words, ' ', button);
  if (link !== '') {
    var own = document.createElement('a');
    own.className = 'link';
    own.href = link;
    own.textContent = 'Link to this sheet';
    end.append(' ', own);
  }
  sheet.appendChild(end);
  earlier.appendChild(sheet);
  earlier.hidden = false;
}

// A finished try sheet, with its summary, kept before the program's own
// sheet for its numbers.
function keepTry(section) {
  earlier.appendChild(section);
  earlier.hidden = false;
}

function clear() {
  var sheets = earlier.querySelectorAll('.sheet, .try');
  for (var i = 0; i < sheets.length; i++) {
    sheets[i].remove();
  }
  earlier.hidden = true;
}

export {keep, keepTry, clear};
