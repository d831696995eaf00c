// The static server of scripts/web.sh (python3 -m http.server) over one folder,
// on a free port of the loopback: resolves with its process and its address.
import { spawn } from "node:child_process";

export function serve(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    let out = "";
    server.on("error", reject);
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const port = /port (\d+)/.exec(out);
      if (port) resolve({ server, url: `http://127.0.0.1:${port[1]}/` });
    });
  });
}
