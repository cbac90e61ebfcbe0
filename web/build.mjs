// Bundles one page's entry module into a single classic script (IIFE): a
// page of the editor loads one script from its own folder, and an export
// carries the runtime as one file.
//
//   node build.mjs ENTRY OUTFILE [--depfile FILE] [--global-name NAME] [--minify]
//
// With --depfile it writes the modules the bundle was made from, so that
// the build reruns it only when one of them changed.
import { build } from 'esbuild';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Module comments in the bundle name paths from here.
const webDir = path.dirname(fileURLToPath(import.meta.url));

export function parseArgs(argv) {
  const options = { positional: [], depfile: null, globalName: undefined, minify: false };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '--depfile' || arg === '--global-name') {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      options[arg === '--depfile' ? 'depfile' : 'globalName'] = argv[++i];
    } else if (arg === '--minify') {
      options.minify = true;
    } else if (arg.startsWith('--')) {
      throw new Error(`unknown option ${arg}`);
    } else {
      options.positional.push(arg);
    }
  }
  if (options.positional.length !== 2) throw new Error('usage: build.mjs ENTRY OUTFILE [options]');
  return options;
}

// Make's depfile syntax: blanks and '#' are escaped, '$' doubled.
const escapeDep = (p) => p.replace(/([ #\\])/g, '\\$1').replace(/\$/g, '$$$$');

export function depfileText(outfile, inputs) {
  return `${escapeDep(outfile)}: ${inputs.map(escapeDep).join(' ')}\n`;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const [entry, outfile] = options.positional.map((p) => path.resolve(p));
  const result = await build({
    absWorkingDir: webDir,
    entryPoints: [entry],
    outfile,
    bundle: true,
    format: 'iife',
    globalName: options.globalName,
    target: 'es2020',
    platform: 'browser',
    minify: options.minify,
    sourcemap: false,
    legalComments: 'inline',
    // A page's own style sheet comes in its bundle as text: the canvas page
    // then allows no style sheet from a local file.
    loader: { '.css': 'text' },
    metafile: Boolean(options.depfile),
    logLevel: 'warning',
  });
  if (options.depfile) {
    const inputs = Object.keys(result.metafile.inputs).map((p) => path.resolve(webDir, p));
    await mkdir(path.dirname(path.resolve(options.depfile)), { recursive: true });
    await writeFile(options.depfile, depfileText(outfile, inputs));
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(`build.mjs: ${error.message}`);
    process.exit(1);
  });
}
