"""Real clients move real files through the engine, byte for byte."""
import ftplib
import io
import os
import resource
import shutil
import socket
import struct
import subprocess
import unittest

from quaye2e import wait_for
from quaye2e.enginehost import HostTest

BINARY = bytes(range(256)) * 4096 + os.urandom(333)  # every byte value, odd length


class FtplibTransfers(HostTest):
    def roundtrip(self, passive):
        f = self.host.ftp(passive=passive)
        f.storbinary("STOR data.bin", io.BytesIO(BINARY))
        f.storbinary("STOR empty.bin", io.BytesIO(b""))
        got, empty = io.BytesIO(), io.BytesIO()
        f.retrbinary("RETR data.bin", got.write)
        f.retrbinary("RETR empty.bin", empty.write)
        self.assertEqual(got.getvalue(), BINARY)
        self.assertEqual(empty.getvalue(), b"")
        self.assertEqual(f.size("data.bin"), len(BINARY))
        with open(self.host.path("data.bin"), "rb") as disk:
            self.assertEqual(disk.read(), BINARY)
        self.assertEqual(os.path.getsize(self.host.path("empty.bin")), 0)
        f.quit()
        self.host.sync()
        done = self.host.of("TransferFinished")
        self.assertEqual([(e["direction"], e["ok"]) for e in done], [(0, True), (0, True), (1, True), (1, True)])
        self.assertEqual(done[0]["file"], self.host.path("data.bin"))

    def test_passive(self):
        self.roundtrip(True)

    def test_active(self):
        self.roundtrip(False)

    def test_resume_and_append(self):
        f = self.host.ftp()
        half = len(BINARY) // 2
        f.storbinary("STOR part.bin", io.BytesIO(BINARY[:half]))
        # Upload resumed where the server's copy ends.
        f.storbinary("STOR part.bin", io.BytesIO(BINARY[half:]), rest=f.size("part.bin"))
        got = io.BytesIO()
        f.retrbinary("RETR part.bin", got.write)
        self.assertEqual(got.getvalue(), BINARY)
        # Download resumed from an offset.
        tail = io.BytesIO()
        f.retrbinary("RETR part.bin", tail.write, rest=1000)
        self.assertEqual(tail.getvalue(), BINARY[1000:])
        f.storbinary("APPE part.bin", io.BytesIO(b"tail"))
        self.assertEqual(f.size("part.bin"), len(BINARY) + 4)
        f.quit()

    def test_abort_mid_transfer_keeps_the_session(self):
        self.host.write("big.bin", os.urandom(64 * 1024 * 1024))
        f = self.host.ftp()
        conn = f.transfercmd("RETR big.bin")
        conn.recv(65536)
        self.assertEqual(self.host.wait_for(lambda e: e["e"] == "Debug" and e["msg"].startswith("150"))["state"], 3)
        resp = f.abort()
        conn.close()
        # 426 closes the RETR, then ABOR has its own reply.
        self.assertTrue(resp.startswith("426"), resp)
        self.assertTrue(f.getresp().startswith(("225", "226")))
        self.assertEqual(f.voidcmd("NOOP"), "200 NOOP command successful.")
        self.assertFalse(self.host.wait_for(lambda e: e["e"] == "TransferFinished")["ok"])
        got = io.BytesIO()
        self.host.write("small.txt", b"still here")
        f.retrbinary("RETR small.txt", got.write)
        self.assertEqual(got.getvalue(), b"still here")
        f.quit()

    def test_one_writer_per_file(self):
        """A second upload of a file being written is refused, under any of its
        names, and counts nothing; a reader gets the old file meanwhile."""
        path = self.host.write("same.bin", b"old")
        first = self.host.ftp()
        conn = first.transfercmd("STOR same.bin")
        conn.sendall(BINARY[:100000])
        os.symlink("same.bin", self.host.path("alias.bin"))
        second = self.host.ftp()
        for command, rest in (("STOR same.bin", None), ("STOR SAME.BIN", None), ("APPE same.bin", None),
                              ("STOR same.bin", 1), ("STOR alias.bin", None)):
            with self.assertRaises(ftplib.error_temp) as refused:
                second.storbinary(command, io.BytesIO(b"intruder"), rest=rest)
            self.assertEqual(str(refused.exception), "450 File busy: another upload is writing it.", command)
        got = io.BytesIO()
        second.retrbinary("RETR same.bin", got.write)
        self.assertEqual(got.getvalue(), b"old")
        conn.sendall(BINARY[100000:])
        conn.close()
        self.assertTrue(first.voidresp().startswith("226"))
        with open(path, "rb") as f:
            self.assertEqual(f.read(), BINARY)
        self.assertFalse(os.path.exists(self.host.path("SAME.BIN")))
        # Once the first upload has ended, the file is free again.
        second.storbinary("STOR same.bin", io.BytesIO(b"next"))
        self.assertEqual(second.size("same.bin"), 4)
        first.quit()
        second.quit()
        self.host.sync()
        done = [(e["sid"], e["direction"], e["ok"]) for e in self.host.of("TransferFinished")]
        a, b = self.host.of("UserLogin")[0]["sid"], self.host.of("UserLogin")[1]["sid"]
        self.assertEqual(done, [(b, 1, True), (a, 0, True), (b, 0, True)])

    def test_download_of_a_file_cut_short_meanwhile_fails(self):
        self.host.write("big.bin", os.urandom(32 * 1024 * 1024))
        reader = self.host.ftp()
        conn = reader.transfercmd("RETR big.bin")
        got = len(conn.recv(65536))
        # Another session cuts the file in place (a resumed upload) while the download is on its way.
        writer = self.host.ftp()
        writer.storbinary("STOR big.bin", io.BytesIO(b"small now"), rest=100)
        while True:
            chunk = conn.recv(1024 * 1024)
            if not chunk:
                break
            got += len(chunk)
        conn.close()
        self.assertLess(got, 32 * 1024 * 1024)
        with self.assertRaises(ftplib.error_temp) as short:
            reader.voidresp()
        self.assertEqual(str(short.exception), "451 File shortened during transfer; transfer aborted.")
        self.assertEqual(reader.voidcmd("NOOP"), "200 NOOP command successful.")
        reader.quit()
        writer.quit()
        self.host.sync()
        self.assertEqual([(e["direction"], e["ok"]) for e in self.host.of("TransferFinished")],
                         [(0, True), (1, False)])

    def test_a_download_gets_the_old_file_or_the_new_one(self):
        """What another session does to a file while it is downloaded, and
        what the download gets: the bytes of the file it opened, as many as it
        announced."""
        old = b"O" * (8 * 1024 * 1024)
        for command, data, after in (("STOR", b"N" * (12 * 1024 * 1024), b"N" * (12 * 1024 * 1024)),
                                     ("APPE", b"A" * 4096, old + b"A" * 4096)):
            self.host.write("dl.bin", old)
            reader = self.host.ftp()
            conn = reader.transfercmd("RETR dl.bin")
            got = conn.recv(65536)
            writer = self.host.ftp()
            writer.storbinary(command + " dl.bin", io.BytesIO(data))
            while True:
                chunk = conn.recv(1024 * 1024)
                if not chunk:
                    break
                got += chunk
            conn.close()
            self.assertTrue(reader.voidresp().startswith("226"), command)
            self.assertTrue(got == old, (command, len(got)))
            again = io.BytesIO()
            reader.retrbinary("RETR dl.bin", again.write)
            self.assertTrue(again.getvalue() == after, command)
            reader.quit()
            writer.quit()

    def written(self, size):
        """Waits until the host has written size bytes into a file of the upload."""
        fds = "/proc/%d/fd" % self.host.proc.pid

        def grown():
            for fd in os.listdir(fds):
                try:
                    if os.readlink(os.path.join(fds, fd)).startswith(self.host.root) \
                            and os.stat(os.path.join(fds, fd)).st_size >= size:
                        return True
                except OSError:
                    pass
            return False
        wait_for(grown, timeout=10, what="%d bytes written" % size)

    def test_an_upload_takes_the_name_when_it_ends(self):
        """While a plain upload runs, readers and listings see the old file;
        a broken upload leaves what arrived at the name, for the client to resume."""
        self.host.write("up.bin", b"old")
        r = self.raw()
        r.login()
        port = int(r.cmd("EPSV", "229").split("|||")[1].split("|")[0])
        data = socket.create_connection(("127.0.0.1", port))
        r.cmd("STOR up.bin", "150")
        data.sendall(BINARY[:100000])
        self.written(100000)
        reader = self.host.ftp()
        got = io.BytesIO()
        reader.retrbinary("RETR up.bin", got.write)
        self.assertEqual(got.getvalue(), b"old")
        self.assertEqual(reader.nlst(), ["up.bin"])
        # The client's connection breaks.
        data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        data.close()
        self.assertTrue(r.reply().startswith("426"))
        self.assertEqual(reader.size("up.bin"), 100000)
        reader.storbinary("STOR up.bin", io.BytesIO(BINARY[100000:]), rest=100000)
        got = io.BytesIO()
        reader.retrbinary("RETR up.bin", got.write)
        self.assertEqual(got.getvalue(), BINARY)
        # What cannot be put in place at the end fails the upload, and says so.
        os.mkdir(self.host.path("gone"))
        conn = reader.transfercmd("STOR gone/x.bin")
        conn.sendall(b"x" * 1000)
        self.written(1000)
        os.rmdir(self.host.path("gone"))  # empty: the upload is no entry of it yet
        conn.close()
        with self.assertRaises(ftplib.error_temp) as failed:
            reader.voidresp()
        self.assertEqual(str(failed.exception), "451 Failure writing the local file.")
        reader.quit()

    def test_an_empty_upload_removes_only_its_own_file(self):
        """The program removes an empty upload from inside its TransferFinished
        (held open here, as behind a message box): meanwhile no other upload
        gets the name, and a file put there by someone else stays."""
        b = self.host.ftp()
        a = self.host.ftp()
        for round, replaced in enumerate((True, False), 1):
            conn = b.transfercmd("STOR hold.bin")
            conn.close()
            self.host.wait_for(lambda e: len(self.host.of("Holding")) == round)
            with self.assertRaises(ftplib.error_temp) as busy:
                a.storbinary("STOR hold.bin", io.BytesIO(BINARY))
            self.assertEqual(str(busy.exception), "450 File busy: another upload is writing it.")
            if replaced:
                os.replace(self.host.write("other.bin", b""), self.host.path("hold.bin"))
            self.host.request("release")
            self.assertTrue(b.voidresp().startswith("226"))
            self.host.sync()
            self.assertEqual(self.host.of("Removed")[-1]["removed"], not replaced)
            self.assertEqual(os.path.exists(self.host.path("hold.bin")), replaced)
        a.storbinary("STOR hold.bin", io.BytesIO(BINARY))
        self.assertEqual(a.size("hold.bin"), len(BINARY))
        a.quit()
        b.quit()

    def test_upload_file_appears_only_with_its_data_connection(self):
        r = self.raw()
        r.login()
        self.assertTrue(r.cmd("PASV").startswith("227"))
        r.send("STOR late.bin")
        self.host.wait_for(lambda e: e["e"] == "PutFile")
        self.assertFalse(os.path.exists(self.host.path("late.bin")))
        r.close()


@unittest.skipUnless(shutil.which("curl"), "curl not installed")
class CurlTransfers(HostTest):
    def curl(self, *args):
        url = f"ftp://bob:secret@127.0.0.1:{self.host.port}/"
        return subprocess.run(["curl", "-sS", "--max-time", "30", *[a.replace("URL/", url) for a in args]],
                              capture_output=True, check=True).stdout

    def check(self, *mode):
        src = self.host.write("in.bin", BINARY)
        out = os.path.join(self.host.dir.name, "out.bin")
        self.curl(*mode, "-T", src, "URL/up.bin")
        self.curl(*mode, "-o", out, "URL/up.bin")
        with open(out, "rb") as f:
            self.assertEqual(f.read(), BINARY)
        listing = self.curl(*mode, "URL/").decode()
        self.assertIn("up.bin", listing)
        self.assertIn(str(len(BINARY)), listing)

    def test_epsv(self):
        self.check()

    def test_pasv(self):
        self.check("--disable-epsv")

    def test_active(self):
        self.check("-P", "127.0.0.1")


class FileSizeLimit(HostTest):
    """A process file-size limit fails the upload that crosses it, not the server."""
    rlimits = {resource.RLIMIT_FSIZE: 256 * 1024}

    def test_upload_past_the_limit_is_refused_and_serving_goes_on(self):
        f = self.host.ftp()
        other = self.host.ftp()
        for command in ("STOR big.bin", "APPE big.bin"):
            conn = f.transfercmd(command)
            try:
                conn.sendall(BINARY)
            except (ConnectionResetError, BrokenPipeError):
                pass  # the server may drop the data connection before all of it is sent
            finally:
                conn.close()
            with self.assertRaises(ftplib.error_temp) as refused:
                f.voidresp()
            self.assertTrue(str(refused.exception).startswith("451"), refused.exception)
        self.assertEqual(self.host.proc.poll(), None)
        # Both sessions, and new ones, are served as before.
        f.storbinary("STOR small.bin", io.BytesIO(b"small"))
        got = io.BytesIO()
        other.retrbinary("RETR small.bin", got.write)
        self.assertEqual(got.getvalue(), b"small")
        self.host.ftp().quit()
        f.quit()
        other.quit()


@unittest.skipUnless(shutil.which("lftp"), "lftp not installed")
class LftpTransfers(HostTest):
    def test_put_get_list(self):
        src = self.host.write("src/in.bin", BINARY)
        out = os.path.join(self.host.dir.name, "back.bin")
        script = (f"set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 10; "
                  f"open -u bob,secret -p {self.host.port} 127.0.0.1; "
                  f"mkdir d; cd d; put {src} -o copy.bin; ls; get copy.bin -o {out}; cls -1; bye")
        res = subprocess.run(["lftp", "-c", script], capture_output=True, text=True, timeout=60)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertIn("copy.bin", res.stdout)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), BINARY)


if __name__ == "__main__":
    unittest.main()
