// Runs the rows that case_rows.py wrote (hex texts, - for null, the expected answer) through both entries of Brimsel.cs.
using System;
using System.IO;
using System.Text;

static class CaseHost {
    static string Text(string field) {
        if (field == "-") return null;
        var bytes = new byte[field.Length / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(field.Substring(2 * i, 2), 16);
        // A byte past ASCII becomes a character past ASCII, which neither entry allows, as the byte is not allowed.
        return Encoding.UTF8.GetString(bytes);
    }

    static int Main(string[] args) {
        int calls = 0, failed = 0;
        foreach (string line in File.ReadAllLines(args[0])) {
            string[] f = line.Split('\t');
            string candidate = Text(f[0]), installed = Text(f[1]), kind = Text(f[2]);
            int expected = int.Parse(f[3]);
            int narrow = Brimsel.Versioncheck(candidate, installed, kind);
            int wide = Brimsel.VersioncheckW(candidate, installed, kind);
            calls += 2;
            if (narrow != expected || wide != expected) {
                ++failed;
                Console.Error.WriteLine("{0} | {1} | {2}: expected {3}, Versioncheck {4}, VersioncheckW {5}",
                                        candidate, installed, kind, expected, narrow, wide);
            }
        }
        if (Brimsel.func01() != 1) {
            ++failed;
            Console.Error.WriteLine("func01 did not return 1");
        }
        Console.WriteLine("mono: {0} calls through Versioncheck and VersioncheckW: {1} passed, {2} failed", calls + 1,
                          calls + 1 - failed, failed);
        return failed == 0 ? 0 : 1;
    }
}
