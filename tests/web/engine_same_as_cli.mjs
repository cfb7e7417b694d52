// The page's engine against the desktop's command line: every scenario line
// answered by the WebAssembly engine under Node must be the very line
// `solmet-cli batch` writes for it, every number and every text.
//   node engine_same_as_cli.mjs ENGINE.js SCENARIOS.jsonl CLI_ANSWERS.jsonl
import { createRequire } from 'module';
import { readFileSync } from 'fs';

const [enginePath, scenariosPath, answersPath] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const engine = await require(enginePath)();

const lines = readFileSync(scenariosPath, 'utf8').split('\n').filter((l) => l.length > 0);
const expected = readFileSync(answersPath, 'utf8').split('\n').filter((l) => l.length > 0);
if (lines.length !== expected.length) {
  console.error(`${lines.length} scenarios but ${expected.length} answers of solmet-cli batch`);
  process.exit(2);
}
let differ = 0;
for (let i = 0; i < lines.length; ++i) {
  const got = engine.answer(lines[i], false);
  if (got !== expected[i]) {
    if (++differ <= 5) {
      console.error(`scenario ${i + 1}: ${lines[i]}\n  engine: ${got}\n  batch:  ${expected[i]}`);
    }
  }
}
console.log(`${lines.length - differ} of ${lines.length} answers the same as solmet-cli batch`);
process.exit(differ === 0 ? 0 : 1);
