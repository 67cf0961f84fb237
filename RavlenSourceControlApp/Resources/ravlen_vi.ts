<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>AppUpdater</name>
    <message>
        <source>The update feed must be an https address.</source>
        <translation>Nguồn cập nhật phải là một địa chỉ https.</translation>
    </message>
    <message>
        <source>The update feed isn&apos;t in the expected form.</source>
        <translation>Nguồn cập nhật không có dạng như mong đợi.</translation>
    </message>
    <message>
        <source>The update feed moved to an address that isn&apos;t https.</source>
        <translation>Nguồn cập nhật đã chuyển sang một địa chỉ không phải https.</translation>
    </message>
    <message>
        <source>The update feed is too large.</source>
        <translation>Nguồn cập nhật quá lớn.</translation>
    </message>
</context>
<context>
    <name>GitErrorText</name>
    <message>
        <source>git couldn&apos;t sign in to the remote. Check the credentials saved in git&apos;s credential helper or your SSH key.</source>
        <translation>git không đăng nhập được vào remote. Hãy kiểm tra thông tin đăng nhập đã lưu trong trình quản lý thông tin đăng nhập của git hoặc khóa SSH của bạn.</translation>
    </message>
    <message>
        <source>This computer doesn&apos;t trust the server&apos;s SSH key yet. Run “ssh -T git@github.com” once in a terminal and answer yes, or use the HTTPS URL.</source>
        <translation>Máy tính này chưa tin khóa SSH của máy chủ. Hãy chạy “ssh -T git@github.com” một lần trong cửa sổ dòng lệnh và trả lời yes, hoặc dùng URL HTTPS.</translation>
    </message>
    <message>
        <source>Your branch and the remote both have new commits. Pull with rebase (Settings › Remote) or resolve it with git in a terminal.</source>
        <translation>Cả nhánh của bạn và remote đều có commit mới. Hãy pull bằng rebase (Cài đặt › Remote) hoặc xử lý bằng git trong cửa sổ dòng lệnh.</translation>
    </message>
    <message>
        <source>git needs an account for this remote. Sign in to continue.</source>
        <translation>git cần một tài khoản cho remote này. Hãy đăng nhập để tiếp tục.</translation>
    </message>
    <message>
        <source>git couldn&apos;t sign in to the remote. Check the credentials saved in Keychain or your SSH key.</source>
        <translation>git không đăng nhập được vào remote. Hãy kiểm tra thông tin đăng nhập đã lưu trong Keychain hoặc khóa SSH của bạn.</translation>
    </message>
    <message>
        <source>The remote&apos;s server can&apos;t be reached. Check the network connection, then try again.</source>
        <translation>Không kết nối được tới máy chủ của remote. Hãy kiểm tra kết nối mạng rồi thử lại.</translation>
    </message>
    <message>
        <source>The remote can&apos;t be reached: there is no remote named origin, or its address is wrong.</source>
        <translation>Không kết nối được tới remote: không có remote nào tên origin, hoặc địa chỉ của nó bị sai.</translation>
    </message>
    <message>
        <source>There is no repository at this address, or your account can&apos;t see it. Check the URL and your access.</source>
        <translation>Không có kho mã nào ở địa chỉ này, hoặc tài khoản của bạn không xem được nó. Hãy kiểm tra URL và quyền truy cập của bạn.</translation>
    </message>
    <message>
        <source>This Mac doesn&apos;t trust the server&apos;s SSH key yet. Run “ssh -T git@github.com” once in Terminal and answer yes, or use the HTTPS URL.</source>
        <translation>Máy Mac này chưa tin khóa SSH của máy chủ. Hãy chạy “ssh -T git@github.com” một lần trong Terminal và trả lời yes, hoặc dùng URL HTTPS.</translation>
    </message>
    <message>
        <source>This branch has no upstream yet. Push it once to publish it.</source>
        <translation>Nhánh này chưa có upstream. Hãy push nó một lần để công bố nó.</translation>
    </message>
    <message>
        <source>HEAD isn&apos;t on a branch. Switch to a branch in Branches first.</source>
        <translation>HEAD không nằm trên nhánh nào. Hãy chuyển sang một nhánh trong Nhánh trước.</translation>
    </message>
    <message>
        <source>Another git process is using this repository. Wait for it to finish, then try again.</source>
        <translation>Một tiến trình git khác đang dùng kho mã này. Hãy đợi nó xong rồi thử lại.</translation>
    </message>
    <message>
        <source>The remote has commits you don&apos;t have yet. Pull first, then push.</source>
        <translation>Remote có những commit mà bạn chưa có. Hãy pull trước, rồi push.</translation>
    </message>
    <message>
        <source>The server refused the push, for example a protected branch.</source>
        <translation>Máy chủ đã từ chối lần push, chẳng hạn vì nhánh được bảo vệ.</translation>
    </message>
    <message>
        <source>Your branch and the remote both have new commits. Pull with rebase (Settings › Remote) or resolve it in Sourcetree.</source>
        <translation>Cả nhánh của bạn và remote đều có commit mới. Hãy pull bằng rebase (Cài đặt › Remote) hoặc xử lý trong Sourcetree.</translation>
    </message>
    <message>
        <source>Your local changes would be overwritten. Commit or stash them first.</source>
        <translation>Các thay đổi cục bộ của bạn sẽ bị ghi đè. Hãy commit hoặc stash chúng trước.</translation>
    </message>
    <message>
        <source>There are conflicts to resolve before you can continue.</source>
        <translation>Có xung đột cần giải quyết trước khi bạn có thể tiếp tục.</translation>
    </message>
    <message>
        <source>The change no longer matches the file. Refresh and try again.</source>
        <translation>Thay đổi không còn khớp với tệp. Hãy làm mới rồi thử lại.</translation>
    </message>
    <message>
        <source>This branch has commits that aren&apos;t merged anywhere else, so it was kept.</source>
        <translation>Nhánh này có những commit chưa được hợp nhất vào đâu khác, nên nó được giữ lại.</translation>
    </message>
    <message>
        <source>This folder is not a git repository any more.</source>
        <translation>Thư mục này không còn là kho mã git nữa.</translation>
    </message>
    <message>
        <source>git reported an error.</source>
        <translation>git đã báo lỗi.</translation>
    </message>
    <message>
        <source>A file couldn&apos;t be moved to the Trash, so the discard stopped there.</source>
        <translation>Một tệp không chuyển được vào Thùng rác, nên việc loại bỏ đã dừng ở đó.</translation>
    </message>
    <message>
        <source>git didn&apos;t finish in time and was stopped.</source>
        <translation>git không xong kịp thời hạn và đã bị dừng.</translation>
    </message>
    <message>
        <source>git couldn&apos;t be started.</source>
        <translation>Không khởi động được git.</translation>
    </message>
    <message>
        <source>Stopped before it finished.</source>
        <translation>Đã dừng trước khi xong.</translation>
    </message>
    <message>
        <source>This file&apos;s name isn&apos;t valid UTF-8, so it can&apos;t be read or changed here.</source>
        <translation>Tên tệp này không phải UTF-8 hợp lệ nên không thể đọc hay thay đổi tệp ở đây.</translation>
    </message>
    <message>
        <source>The switch took place, but git reported a failure after it. Your changes are in the stash named below.</source>
        <translation>Việc chuyển đã diễn ra, nhưng git báo một lỗi sau đó. Các thay đổi của bạn đang nằm trong stash có tên bên dưới.</translation>
    </message>
    <message>
        <source>Your changes are in the stash named below: the switch failed, and bringing them back failed too.</source>
        <translation>Các thay đổi của bạn đang nằm trong stash có tên bên dưới: việc chuyển đã thất bại, và việc đưa chúng trở lại cũng thất bại.</translation>
    </message>
    <message>
        <source>The commit&apos;s changes are already on the current branch, so there was nothing to cherry-pick.</source>
        <translation>Các thay đổi của commit này đã có trên nhánh hiện tại, nên không có gì để cherry-pick.</translation>
    </message>
    <message>
        <source>“%1” (%2) made no change once its conflicts were resolved, so the rebase skipped it.</source>
        <translation>“%1” (%2) không còn thay đổi nào sau khi các xung đột được giải quyết, nên lần rebase đã bỏ qua nó.</translation>
    </message>
    <message>
        <source>git stopped before applying the commit, so Continue can&apos;t go on. Abort the rebase and run it again, or apply the commit in a terminal.</source>
        <translation>git đã dừng trước khi áp dụng commit, nên không thể Tiếp tục. Hãy bãi bỏ lần rebase rồi chạy lại, hoặc áp dụng commit trong terminal.</translation>
    </message>
    <message>
        <source>git stopped before applying “%1” (%2), so Continue can&apos;t go on. Abort the rebase and run it again, or apply the commit in a terminal.</source>
        <translation>git đã dừng trước khi áp dụng “%1” (%2), nên không thể Tiếp tục. Hãy bãi bỏ lần rebase rồi chạy lại, hoặc áp dụng commit trong terminal.</translation>
    </message>
    <message>
        <source>Some changes aren&apos;t staged. Stage them to put them in this commit, or discard them, then continue.</source>
        <translation>Một số thay đổi chưa được stage. Hãy stage chúng để đưa vào commit này, hoặc loại bỏ chúng, rồi tiếp tục.</translation>
    </message>
    <message>
        <source>The stash list changed since you chose this stash, so nothing was done. Choose it again in the new list.</source>
        <translation>Danh sách stash đã thay đổi từ khi bạn chọn stash này, nên chưa có gì được thực hiện. Hãy chọn lại nó trong danh sách mới.</translation>
    </message>
    <message>
        <source>The file has uncommitted changes now, so it was left as it is. Commit, stash or discard them first.</source>
        <translation>Tệp giờ đã có thay đổi chưa commit, nên được giữ nguyên. Hãy commit, stash hoặc loại bỏ chúng trước.</translation>
    </message>
    <message>
        <source>A submodule is changed in its own repository: here only the commit it has checked out can be staged or unstaged.</source>
        <translation>Submodule được thay đổi trong kho mã riêng của nó: ở đây chỉ có thể đưa vào hoặc bỏ khỏi chỉ mục commit mà nó đang lấy ra.</translation>
    </message>
    <message>
        <source>The cherry-pick has changes to commit now, so it was left in progress. Commit or abort it.</source>
        <translation>Lần cherry-pick giờ đã có thay đổi để commit, nên được để ở trạng thái đang dở. Hãy commit hoặc bãi bỏ nó.</translation>
    </message>
    <message>
        <source>The rebase changed before its empty commit could be skipped, so it was left in progress. Continue or abort it.</source>
        <translation>Lần rebase đã thay đổi trước khi commit rỗng của nó được bỏ qua, nên được để ở trạng thái đang dở. Hãy tiếp tục hoặc bãi bỏ nó.</translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>Đã có lỗi xảy ra.</translation>
    </message>
</context>
<context>
    <name>PaneSplit</name>
    <message>
        <source>Resize</source>
        <translation>Đổi kích thước</translation>
    </message>
</context>
<context>
    <name>FolderRow</name>
    <message>
        <source>Expanded</source>
        <translation>Đã mở rộng</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>Đã thu gọn</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Thu gọn</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Mở rộng</translation>
    </message>
</context>
<context>
    <name>rsc::FileListLayoutPicker</name>
    <message>
        <source>Layout</source>
        <translation>Bố cục</translation>
    </message>
    <message>
        <source>Show as List</source>
        <translation>Hiển thị dạng danh sách</translation>
    </message>
    <message>
        <source>Show as Tree</source>
        <translation>Hiển thị dạng cây</translation>
    </message>
</context>
<context>
    <name>StartupStatusView</name>
    <message>
        <source>The repository list can&apos;t be opened</source>
        <translation>Không mở được danh sách kho</translation>
    </message>
    <message>
        <source>Looking for git…</source>
        <translation>Đang tìm git…</translation>
    </message>
    <message>
        <source>git %1 is too old</source>
        <translation>git %1 đã quá cũ</translation>
    </message>
    <message>
        <source>Ravlen Source Control needs git %1 or later. Install git with your system&apos;s package manager.</source>
        <translation>Ravlen Source Control cần git %1 trở lên. Hãy cài git bằng trình quản lý gói của hệ thống.</translation>
    </message>
    <message>
        <source>Ravlen Source Control needs git %1 or later. Update Xcode or the Command Line Tools.</source>
        <translation>Ravlen Source Control cần git %1 trở lên. Hãy cập nhật Xcode hoặc Command Line Tools.</translation>
    </message>
    <message>
        <source>git not found</source>
        <translation>Không tìm thấy git</translation>
    </message>
    <message>
        <source>Nothing at %1 answered `git --version`. Install git with your system&apos;s package manager.</source>
        <translation>Không có gì tại %1 trả lời `git --version`. Hãy cài git bằng trình quản lý gói của hệ thống.</translation>
    </message>
    <message>
        <source>Nothing at %1 answered `git --version`. Install the Command Line Tools with `xcode-select --install`.</source>
        <translation>Không có gì tại %1 trả lời `git --version`. Hãy cài Command Line Tools bằng `xcode-select --install`.</translation>
    </message>
</context>
<context>
    <name>RepositoryList</name>
    <message>
        <source>Add</source>
        <translation>Thêm</translation>
    </message>
</context>
<context>
    <name>rsc::Skeleton</name>
    <message>
        <source>Loading</source>
        <translation>Đang tải</translation>
    </message>
</context>
<context>
    <name>rsc::GitErrorBanner</name>
    <message>
        <source>Sign In…</source>
        <translation>Đăng nhập…</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Xem nhật ký</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Đóng</translation>
    </message>
</context>
<context>
    <name>rsc::BranchLabel</name>
    <message>
        <source>%1 (no commits yet)</source>
        <translation>%1 (chưa có commit)</translation>
    </message>
    <message>
        <source>Detached HEAD at %1</source>
        <translation>HEAD tách rời tại %1</translation>
    </message>
</context>
<context>
    <name>rsc::SyncCounts</name>
    <message>
        <source>↑%1</source>
        <translation>↑%1</translation>
    </message>
    <message>
        <source>↓%1</source>
        <translation>↓%1</translation>
    </message>
    <message>
        <source>Commits to push</source>
        <translation>Các commit cần đẩy lên</translation>
    </message>
    <message>
        <source>Commits to pull</source>
        <translation>Các commit cần kéo về</translation>
    </message>
    <message>
        <source>not published</source>
        <translation>chưa xuất bản</translation>
    </message>
</context>
<context>
    <name>rsc::ChangeCounts</name>
    <message>
        <source>%1 conflicted</source>
        <translation>%1 xung đột</translation>
    </message>
    <message>
        <source>%1 staged</source>
        <translation>%1 đã stage</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 đã sửa</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 mới</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Sạch</translation>
    </message>
</context>
<context>
    <name>rsc::StateBadge</name>
    <message>
        <source>Merging</source>
        <translation>Đang merge</translation>
    </message>
    <message>
        <source>Rebasing</source>
        <translation>Đang rebase</translation>
    </message>
    <message>
        <source>Cherry-picking</source>
        <translation>Đang cherry-pick</translation>
    </message>
    <message>
        <source>Reverting</source>
        <translation>Đang revert</translation>
    </message>
    <message>
        <source>Bisecting</source>
        <translation>Đang bisect</translation>
    </message>
</context>
<context>
    <name>rsc::CommitComposer</name>
    <message>
        <source>Save the commit message draft</source>
        <translation>Lưu bản nháp thông điệp commit</translation>
    </message>
    <message>
        <source>The draft couldn&apos;t be saved.</source>
        <translation>Không lưu được bản nháp.</translation>
    </message>
</context>
<context>
    <name>rsc::StoreFailureAlert</name>
    <message>
        <source>The change couldn&apos;t be saved</source>
        <translation>Không lưu được thay đổi</translation>
    </message>
</context>
<context>
    <name>rsc::AvatarMenuItems</name>
    <message>
        <source>Choose Image…</source>
        <translation>Chọn ảnh…</translation>
    </message>
    <message>
        <source>Remove Image</source>
        <translation>Gỡ ảnh</translation>
    </message>
    <message>
        <source>Choose a picture or logo for “%1”</source>
        <translation>Chọn ảnh hoặc logo cho “%1”</translation>
    </message>
    <message>
        <source>The image couldn&apos;t be read</source>
        <translation>Không đọc được ảnh</translation>
    </message>
</context>
<context>
    <name>rsc::OpenInMenuItems</name>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>Mở bằng %1</translation>
    </message>
    <message>
        <source>Open on GitHub</source>
        <translation>Mở trên GitHub</translation>
    </message>
</context>
<context>
    <name>rsc::SidebarModel</name>
    <message>
        <source>Dashboard</source>
        <translation>Tổng quan</translation>
    </message>
    <message>
        <source>Repositories</source>
        <translation>Kho</translation>
    </message>
</context>
<context>
    <name>rsc::AddMenuButton</name>
    <message>
        <source>Add</source>
        <translation>Thêm</translation>
    </message>
    <message>
        <source>Clone a repository, add one from disk or scan a folder for repositories</source>
        <translation>Sao chép một kho về, thêm một kho từ ổ đĩa hoặc quét một thư mục để tìm kho</translation>
    </message>
    <message>
        <source>Clone Repository…</source>
        <translation>Sao chép kho về…</translation>
    </message>
    <message>
        <source>Add Repository…</source>
        <translation>Thêm kho…</translation>
    </message>
    <message>
        <source>Scan Folder…</source>
        <translation>Quét thư mục…</translation>
    </message>
</context>
<context>
    <name>rsc::RepositorySidebar</name>
    <message>
        <source>Rename…</source>
        <translation>Đổi tên…</translation>
    </message>
    <message>
        <source>Remove from List…</source>
        <translation>Gỡ khỏi danh sách…</translation>
    </message>
    <message>
        <source>Rename Repository</source>
        <translation>Đổi tên kho</translation>
    </message>
    <message>
        <source>Leave it empty to use the folder name.</source>
        <translation>Để trống để dùng tên thư mục.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Đổi tên</translation>
    </message>
    <message>
        <source>Remove “%1” from the list?</source>
        <translation>Gỡ “%1” khỏi danh sách?</translation>
    </message>
    <message>
        <source>The folder and its files stay on disk.</source>
        <translation>Thư mục và các tệp trong đó vẫn ở trên đĩa.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Gỡ</translation>
    </message>
</context>
<context>
    <name>rsc::RepositoryCard</name>
    <message>
        <source>The folder was moved or deleted</source>
        <translation>Thư mục đã bị di chuyển hoặc xóa</translation>
    </message>
</context>
<context>
    <name>rsc::DashboardView</name>
    <message>
        <source>Dashboard</source>
        <translation>Tổng quan</translation>
    </message>
    <message>
        <source>Refresh All</source>
        <translation>Làm mới tất cả</translation>
    </message>
    <message>
        <source>Read the status of every repository again (%1)</source>
        <translation>Đọc lại trạng thái của mọi kho (%1)</translation>
    </message>
    <message>
        <source>Fetch All</source>
        <translation>Fetch tất cả</translation>
    </message>
    <message>
        <source>Fetch every repository from its remote (%1)</source>
        <translation>Fetch mọi kho từ remote của nó (%1)</translation>
    </message>
    <message>
        <source>No repositories yet</source>
        <translation>Chưa có kho nào</translation>
    </message>
    <message>
        <source>Add a repository, scan a folder for them, or drop folders on the sidebar.</source>
        <translation>Thêm một kho, quét một thư mục để tìm kho, hoặc thả thư mục vào thanh bên.</translation>
    </message>
    <message>
        <source>Add Repository…</source>
        <translation>Thêm kho…</translation>
    </message>
    <message>
        <source>Scan Folder…</source>
        <translation>Quét thư mục…</translation>
    </message>
</context>
<context>
    <name>DialogPresenter</name>
    <message>
        <source>Images (%1)</source>
        <translation>Ảnh (%1)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>rsc::RavlenSourceControlApp</name>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Tệp</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Xem</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Trợ giúp</translation>
    </message>
    <message>
        <source>Clone Repository…</source>
        <translation>Sao chép kho về…</translation>
    </message>
    <message>
        <source>Add Repository…</source>
        <translation>Thêm kho…</translation>
    </message>
    <message>
        <source>Scan Folder…</source>
        <translation>Quét thư mục…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Cài đặt…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Tổng quan</translation>
    </message>
    <message>
        <source>Working Copy</source>
        <translation>Bản làm việc</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Lịch sử</translation>
    </message>
    <message>
        <source>Branches</source>
        <translation>Nhánh</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Nhật ký</translation>
    </message>
    <message>
        <source>Show or hide the git output of fetch, pull, push and commit (%1)</source>
        <translation>Hiện hoặc ẩn kết quả git của fetch, pull, push và commit (%1)</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Kiểm tra cập nhật…</translation>
    </message>
    <message>
        <source>You&apos;re up to date.</source>
        <translation>Bạn đang dùng phiên bản mới nhất.</translation>
    </message>
    <message>
        <source>Version %1 is available.</source>
        <translation>Đã có phiên bản %1.</translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation>Mở trang tải về</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Để sau</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates.</source>
        <translation>Không kiểm tra được bản cập nhật.</translation>
    </message>
</context>
<context>
    <name>MainWindowView</name>
    <message>
        <source>Not a git repository</source>
        <translation>Không phải kho git</translation>
    </message>
</context>
<context>
    <name>rsc::SignInSheet</name>
    <message>
        <source>Sign In to %1</source>
        <translation>Đăng nhập vào %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Đang đăng nhập…</translation>
    </message>
    <message>
        <source>git has no credential helper to save the account in. Run this in Terminal once, then try again:</source>
        <translation>git không có trình trợ giúp thông tin đăng nhập để lưu tài khoản. Hãy chạy lệnh này một lần trong Terminal, rồi thử lại:</translation>
    </message>
    <message>
        <source>git has no credential helper to save the account in. Run this in a terminal once, then try again:</source>
        <translation>git không có trình trợ giúp thông tin đăng nhập để lưu tài khoản. Hãy chạy lệnh này một lần trong cửa sổ dòng lệnh, rồi thử lại:</translation>
    </message>
    <message>
        <source>Copy Command</source>
        <translation>Sao chép lệnh</translation>
    </message>
    <message>
        <source>To keep accounts in the desktop keyring instead, use %1.</source>
        <translation>Để giữ tài khoản trong kho khóa của môi trường máy tính thay vào đó, hãy dùng %1.</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Tên người dùng</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Password or access token</source>
        <translation>Mật khẩu hoặc mã truy cập</translation>
    </message>
    <message>
        <source>GitHub needs a personal access token, not your password.</source>
        <translation>GitHub cần mã truy cập cá nhân, không phải mật khẩu của bạn.</translation>
    </message>
    <message>
        <source>Create a Token…</source>
        <translation>Tạo mã…</translation>
    </message>
    <message>
        <source>This connection isn&apos;t encrypted.</source>
        <translation>Kết nối này không được mã hóa.</translation>
    </message>
    <message>
        <source>Saved by git&apos;s credential helper (the Keychain on this Mac), the same as signing in from Terminal. Ravlen Source Control keeps no copy.</source>
        <translation>Được lưu bởi trình trợ giúp thông tin đăng nhập của git (Keychain trên máy Mac này), giống như khi đăng nhập từ Terminal. Ravlen Source Control không giữ bản sao nào.</translation>
    </message>
    <message>
        <source>Saved by git&apos;s credential helper, the same as signing in from a terminal. Ravlen Source Control keeps no copy.</source>
        <translation>Được lưu bởi trình trợ giúp thông tin đăng nhập của git, giống như khi đăng nhập từ cửa sổ dòng lệnh. Ravlen Source Control không giữ bản sao nào.</translation>
    </message>
    <message>
        <source>git needs an account for %1.</source>
        <translation>git cần một tài khoản cho %1.</translation>
    </message>
    <message>
        <source>The saved account no longer works. Sign in again.</source>
        <translation>Tài khoản đã lưu không còn dùng được. Hãy đăng nhập lại.</translation>
    </message>
    <message>
        <source>Wrong username, password or token.</source>
        <translation>Sai tên người dùng, mật khẩu hoặc mã.</translation>
    </message>
    <message>
        <source>The account couldn&apos;t be saved.</source>
        <translation>Không thể lưu tài khoản.</translation>
    </message>
</context>
<context>
    <name>rsc::OperationLogRow</name>
    <message>
        <source>%1 s</source>
        <translation>%1 giây</translation>
    </message>
    <message>
        <source>$ %1</source>
        <translation>$ %1</translation>
    </message>
</context>
<context>
    <name>rsc::OperationLogOutput</name>
    <message>
        <source>Copy</source>
        <translation>Sao chép</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Chọn tất cả</translation>
    </message>
</context>
<context>
    <name>rsc::OperationLogView</name>
    <message>
        <source>git output</source>
        <translation>Kết quả của git</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>No git output yet</source>
        <translation>Chưa có kết quả nào của git</translation>
    </message>
    <message>
        <source>Fetch, pull, push and commit show what git said here.</source>
        <translation>Fetch, pull, push và commit hiển thị những gì git trả lời tại đây.</translation>
    </message>
</context>
<context>
    <name>rsc::RepositoryToolbar</name>
    <message>
        <source>Working Copy</source>
        <translation>Bản làm việc</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Lịch sử</translation>
    </message>
    <message>
        <source>Branches</source>
        <translation>Nhánh</translation>
    </message>
    <message>
        <source>HEAD isn&apos;t on a branch. Switch to a branch in Branches first.</source>
        <translation>HEAD không nằm trên nhánh nào. Hãy chuyển sang một nhánh trong Nhánh trước.</translation>
    </message>
    <message>
        <source>A rebase is in progress: continue or abort it first.</source>
        <translation>Đang trong một lần rebase: hãy tiếp tục hoặc bãi bỏ nó trước.</translation>
    </message>
    <message>
        <source>Patches are being applied: finish or abort them first.</source>
        <translation>Đang áp dụng các bản vá: hãy hoàn tất hoặc bãi bỏ chúng trước.</translation>
    </message>
    <message>
        <source>A merge is in progress: finish or abort it first.</source>
        <translation>Đang trong một lần merge: hãy hoàn tất hoặc bãi bỏ nó trước.</translation>
    </message>
    <message>
        <source>A cherry-pick is in progress: finish or abort it first.</source>
        <translation>Đang trong một lần cherry-pick: hãy hoàn tất hoặc bãi bỏ nó trước.</translation>
    </message>
    <message>
        <source>A revert is in progress: finish or abort it first.</source>
        <translation>Đang trong một lần revert: hãy hoàn tất hoặc bãi bỏ nó trước.</translation>
    </message>
    <message>
        <source>Download new commits from the remote without changing your files (%1)</source>
        <translation>Tải các commit mới từ remote mà không thay đổi tệp của bạn (%1)</translation>
    </message>
    <message>
        <source>Bring the remote&apos;s new commits into this branch (%1)</source>
        <translation>Đưa các commit mới của remote vào nhánh này (%1)</translation>
    </message>
    <message>
        <source>Send this branch&apos;s new commits to the remote (%1)</source>
        <translation>Gửi các commit mới của nhánh này lên remote (%1)</translation>
    </message>
    <message>
        <source>Working Copy (%1), History (%2), Branches (%3)</source>
        <translation>Bản làm việc (%1), Lịch sử (%2), Nhánh (%3)</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Chế độ xem</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Làm mới</translation>
    </message>
    <message>
        <source>Read the repository&apos;s status again (%1)</source>
        <translation>Đọc lại trạng thái của kho (%1)</translation>
    </message>
    <message>
        <source>Fetch</source>
        <translation>Fetch</translation>
    </message>
    <message>
        <source>Pull</source>
        <translation>Pull</translation>
    </message>
    <message>
        <source>Push</source>
        <translation>Push</translation>
    </message>
    <message>
        <source>Open In</source>
        <translation>Mở bằng</translation>
    </message>
    <message>
        <source>Open the repository in the file manager, a terminal, an editor or on GitHub</source>
        <translation>Mở kho trong trình quản lý tệp, cửa sổ dòng lệnh, trình soạn thảo hoặc trên GitHub</translation>
    </message>
</context>
<context>
    <name>rsc::RepositoryView</name>
    <message>
        <source>Nothing is left to commit of “%1” (%2): the resolution left it empty. Skip it?</source>
        <translation>Không còn gì để commit của “%1” (%2): cách giải quyết đã làm nó trống. Bỏ qua nó?</translation>
    </message>
    <message>
        <source>The rebase goes on without it.</source>
        <translation>Lần rebase sẽ tiếp tục mà không có nó.</translation>
    </message>
    <message>
        <source>Skip Commit</source>
        <translation>Bỏ qua commit</translation>
    </message>
    <message>
        <source>The folder was moved or deleted</source>
        <translation>Thư mục đã bị di chuyển hoặc bị xóa</translation>
    </message>
    <message>
        <source>Publish “%1” to origin?</source>
        <translation>Xuất bản “%1” lên origin?</translation>
    </message>
    <message>
        <source>The branch has no upstream yet. It will be pushed to origin and tracked from now on.</source>
        <translation>Nhánh này chưa có upstream. Nhánh sẽ được đẩy lên origin và được theo dõi từ bây giờ.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Xuất bản</translation>
    </message>
</context>
<context>
    <name>rsc::CloneSheet</name>
    <message>
        <source>A folder named “%1” already exists here and isn&apos;t empty.</source>
        <translation>Ở đây đã có thư mục tên “%1” và thư mục đó không trống.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>The folder %1 is already taken; nothing was cloned.</source>
        <translation>Thư mục %1 đã bị chiếm; không có gì được nhân bản.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Chọn</translation>
    </message>
    <message>
        <source>Clone Repository</source>
        <translation>Nhân bản kho</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Clone into</source>
        <translation>Nhân bản vào</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Chọn thư mục…</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Tên thư mục</translation>
    </message>
    <message>
        <source>Cloning…</source>
        <translation>Đang nhân bản…</translation>
    </message>
    <message>
        <source>Clone</source>
        <translation>Nhân bản</translation>
    </message>
</context>
<context>
    <name>rsc::ScanFolderSheet</name>
    <message>
        <source>Already in the list</source>
        <translation>Đã có trong danh sách</translation>
    </message>
    <message>
        <source>Add 1 Repository</source>
        <translation>Thêm 1 kho</translation>
    </message>
    <message numerus="yes">
        <source>Add %n Repositories</source>
        <translation>
            <numerusform>Thêm %n kho</numerusform>
        </translation>
    </message>
    <message>
        <source>Scan Folder for Repositories</source>
        <translation>Quét thư mục tìm kho</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Chọn thư mục…</translation>
    </message>
    <message>
        <source>No repositories found</source>
        <translation>Không tìm thấy kho nào</translation>
    </message>
    <message>
        <source>Only folders up to two levels down are searched.</source>
        <translation>Chỉ tìm trong các thư mục sâu tối đa hai cấp.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>ScanFolderSheet</name>
    <message>
        <source>Scan</source>
        <translation>Quét</translation>
    </message>
</context>
<context>
    <name>WorkingCopyModel</name>
    <message>
        <source>Move to Trash: %1</source>
        <translation>Chuyển vào Thùng rác: %1</translation>
    </message>
    <message>
        <source>Add to .gitignore: %1</source>
        <translation>Thêm vào .gitignore: %1</translation>
    </message>
</context>
<context>
    <name>rsc::CommitKeyword</name>
    <message>
        <source>Update an existing feature</source>
        <translation>Cập nhật một tính năng đã có</translation>
    </message>
    <message>
        <source>Create a new feature</source>
        <translation>Tạo một tính năng mới</translation>
    </message>
    <message>
        <source>Integrate a large feature or external system</source>
        <translation>Tích hợp một tính năng lớn hoặc một hệ thống bên ngoài</translation>
    </message>
    <message>
        <source>Remove a feature or code</source>
        <translation>Gỡ bỏ một tính năng hoặc đoạn mã</translation>
    </message>
    <message>
        <source>Clean up unused code or refactor</source>
        <translation>Dọn mã không dùng hoặc tái cấu trúc</translation>
    </message>
    <message>
        <source>Optimize a feature&apos;s performance or logic</source>
        <translation>Tối ưu hiệu năng hoặc logic của một tính năng</translation>
    </message>
    <message>
        <source>Fix one or more bugs</source>
        <translation>Sửa một hoặc nhiều lỗi</translation>
    </message>
    <message>
        <source>Review and complete a checklist, ready to deploy</source>
        <translation>Rà soát và hoàn tất danh sách kiểm tra, sẵn sàng triển khai</translation>
    </message>
    <message>
        <source>Initialize the project</source>
        <translation>Khởi tạo dự án</translation>
    </message>
    <message>
        <source>Release a feature to production</source>
        <translation>Phát hành một tính năng lên môi trường production</translation>
    </message>
</context>
<context>
    <name>rsc::CommitOutlineRow</name>
    <message>
        <source>Detail</source>
        <translation>Chi tiết</translation>
    </message>
    <message>
        <source>Sub-detail</source>
        <translation>Chi tiết phụ</translation>
    </message>
</context>
<context>
    <name>rsc::CommitIssues</name>
    <message>
        <source>Line %1 is blank: viz-edav has no blank lines</source>
        <translation>Dòng %1 bị trống: viz-edav không có dòng trống</translation>
    </message>
    <message>
        <source>Line %1 must start with “ - ” (detail) or “  + ” (sub-detail)</source>
        <translation>Dòng %1 phải bắt đầu bằng “ - ” (chi tiết) hoặc “  + ” (chi tiết phụ)</translation>
    </message>
    <message>
        <source>Line %1 is a sub-detail with no detail above it</source>
        <translation>Dòng %1 là chi tiết phụ nhưng không có chi tiết nào ở trên</translation>
    </message>
    <message>
        <source>Line %1 is AI attribution, which viz-edav forbids</source>
        <translation>Dòng %1 ghi công cho AI, điều viz-edav không cho phép</translation>
    </message>
    <message>
        <source>Line %1 names an AI tool: fine if it is about the code</source>
        <translation>Dòng %1 nhắc tới một công cụ AI: không sao nếu đó là nói về mã</translation>
    </message>
    <message>
        <source>Line %1 isn&apos;t English: viz-edav asks for English, names are fine</source>
        <translation>Dòng %1 không phải tiếng Anh: viz-edav yêu cầu tiếng Anh, tên riêng thì không sao</translation>
    </message>
    <message>
        <source>Line %1 is longer than 200 characters</source>
        <translation>Dòng %1 dài hơn 200 ký tự</translation>
    </message>
    <message>
        <source>Line 1 must be “+ Keyword +” with one of the ten keywords</source>
        <translation>Dòng 1 phải là “+ Keyword +” với một trong mười từ khóa</translation>
    </message>
    <message>
        <source>Add at least one detail</source>
        <translation>Hãy thêm ít nhất một chi tiết</translation>
    </message>
    <message>
        <source>Resolve the conflicted files first (%1)</source>
        <translation>Hãy giải quyết các tệp xung đột trước (%1)</translation>
    </message>
    <message>
        <source>A rebase is in progress: continue it from the banner above.</source>
        <translation>Đang trong một lần rebase: hãy tiếp tục nó từ thanh thông báo phía trên.</translation>
    </message>
    <message>
        <source>Patches are being applied (git am): finish them in a terminal, or abort them from the banner above.</source>
        <translation>Đang áp dụng các bản vá (git am): hãy hoàn tất chúng trong cửa sổ dòng lệnh, hoặc bãi bỏ chúng từ thanh thông báo phía trên.</translation>
    </message>
    <message>
        <source>Nothing staged to commit</source>
        <translation>Chưa có gì được stage để commit</translation>
    </message>
    <message>
        <source>Write the message</source>
        <translation>Hãy viết thông điệp</translation>
    </message>
</context>
<context>
    <name>rsc::SensitiveWarningSheet</name>
    <message>
        <source>Environment file (.env)</source>
        <translation>Tệp môi trường (.env)</translation>
    </message>
    <message>
        <source>Private key file</source>
        <translation>Tệp khóa riêng</translation>
    </message>
    <message>
        <source>Signing identity or keystore</source>
        <translation>Danh tính ký hoặc kho khóa</translation>
    </message>
    <message>
        <source>Local signing settings</source>
        <translation>Cài đặt ký cục bộ</translation>
    </message>
    <message>
        <source>Credentials or secrets file</source>
        <translation>Tệp thông tin đăng nhập hoặc bí mật</translation>
    </message>
    <message>
        <source>Environment-specific app settings</source>
        <translation>Cài đặt ứng dụng theo môi trường</translation>
    </message>
    <message>
        <source>Private key</source>
        <translation>Khóa riêng</translation>
    </message>
    <message>
        <source>Resend API key</source>
        <translation>Khóa API Resend</translation>
    </message>
    <message>
        <source>GitHub token</source>
        <translation>Token GitHub</translation>
    </message>
    <message>
        <source>AWS access key</source>
        <translation>Khóa truy cập AWS</translation>
    </message>
    <message>
        <source>Secret API key</source>
        <translation>Khóa API bí mật</translation>
    </message>
    <message>
        <source>Slack token</source>
        <translation>Token Slack</translation>
    </message>
    <message>
        <source>Google API key</source>
        <translation>Khóa API Google</translation>
    </message>
    <message>
        <source>Password in the code</source>
        <translation>Mật khẩu trong mã</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>dòng %1</translation>
    </message>
    <message>
        <source>This commit may contain secrets</source>
        <translation>Commit này có thể chứa bí mật</translation>
    </message>
    <message>
        <source>Secrets, keys and .env files must be ignored, never committed. These staged changes look like one:</source>
        <translation>Bí mật, khóa và tệp .env phải được bỏ qua, không bao giờ được commit. Những thay đổi đã stage này trông giống như vậy:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Commit Anyway</source>
        <translation>Vẫn commit</translation>
    </message>
    <message>
        <source>Unstage These Files</source>
        <translation>Bỏ stage các tệp này</translation>
    </message>
</context>
<context>
    <name>rsc::CommitComposerView</name>
    <message>
        <source>The draft couldn&apos;t be saved; it is kept here until a save works. %1</source>
        <translation>Không lưu được bản nháp; nội dung vẫn được giữ ở đây cho đến khi lưu được. %1</translation>
    </message>
    <message>
        <source>Amend &amp; Push</source>
        <translation>Sửa commit &amp; Đẩy</translation>
    </message>
    <message>
        <source>Amend</source>
        <translation>Sửa commit</translation>
    </message>
    <message>
        <source>Commit &amp; Push</source>
        <translation>Commit &amp; Đẩy</translation>
    </message>
    <message>
        <source>Commit</source>
        <translation>Commit</translation>
    </message>
    <message>
        <source>Replace the last commit instead of adding one</source>
        <translation>Thay commit cuối cùng thay vì thêm một commit mới</translation>
    </message>
    <message>
        <source>The last commit is already on a remote, so it can&apos;t be amended</source>
        <translation>Commit cuối cùng đã có trên remote nên không thể sửa</translation>
    </message>
    <message>
        <source>Commit the staged changes</source>
        <translation>Commit các thay đổi đã stage</translation>
    </message>
    <message>
        <source>Make the detail a sub-detail (%1 or %2)</source>
        <translation>Biến chi tiết thành chi tiết phụ (%1 hoặc %2)</translation>
    </message>
    <message>
        <source>Make the sub-detail a detail (%1 or %2)</source>
        <translation>Biến chi tiết phụ thành chi tiết (%1 hoặc %2)</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Từ khóa</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Dàn ý</translation>
    </message>
    <message>
        <source>Raw</source>
        <translation>Văn bản thô</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Chế độ</translation>
    </message>
    <message>
        <source>Use the Last Commit&apos;s Message</source>
        <translation>Dùng thông điệp của commit cuối cùng</translation>
    </message>
    <message>
        <source>Clear Message</source>
        <translation>Xóa thông điệp</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Xem trước</translation>
    </message>
    <message>
        <source>Push after</source>
        <translation>Đẩy sau khi commit</translation>
    </message>
    <message>
        <source>Push once the commit is made</source>
        <translation>Đẩy ngay khi commit xong</translation>
    </message>
    <message>
        <source>Commit the staged changes (%1), or commit and push (%2)</source>
        <translation>Commit các thay đổi đã stage (%1), hoặc commit rồi đẩy (%2)</translation>
    </message>
    <message>
        <source>The message doesn&apos;t follow the format yet</source>
        <translation>Thông điệp chưa theo đúng định dạng</translation>
    </message>
    <message>
        <source>Fix what is listed under the message, or keep writing it as raw text.</source>
        <translation>Hãy sửa những gì được liệt kê bên dưới thông điệp, hoặc tiếp tục viết nó dưới dạng văn bản thô.</translation>
    </message>
</context>
<context>
    <name>HunkHeader</name>
    <message>
        <source>Stage Hunk</source>
        <translation>Đưa khối vào chỉ mục</translation>
    </message>
    <message>
        <source>Stage Lines (%1)</source>
        <translation>Đưa dòng vào chỉ mục (%1)</translation>
    </message>
    <message>
        <source>Unstage Hunk</source>
        <translation>Bỏ khối khỏi chỉ mục</translation>
    </message>
    <message>
        <source>Unstage Lines (%1)</source>
        <translation>Bỏ dòng khỏi chỉ mục (%1)</translation>
    </message>
    <message>
        <source>Discard Hunk…</source>
        <translation>Loại bỏ khối…</translation>
    </message>
    <message>
        <source>Discard Lines (%1)…</source>
        <translation>Loại bỏ dòng (%1)…</translation>
    </message>
</context>
<context>
    <name>DiffLineRow</name>
    <message>
        <source>No newline at end of file</source>
        <translation>Không có dòng mới ở cuối tệp</translation>
    </message>
    <message>
        <source>Pick this line to stage, unstage or discard it alone</source>
        <translation>Chọn dòng này để đưa vào chỉ mục, bỏ khỏi chỉ mục hoặc loại bỏ riêng nó</translation>
    </message>
</context>
<context>
    <name>rsc::TooLargeView</name>
    <message>
        <source>Too large to show</source>
        <translation>Quá lớn để hiển thị</translation>
    </message>
    <message>
        <source>Over 2 MB or 20,000 changed lines. Open it in an editor to read it.</source>
        <translation>Lớn hơn 2 MB hoặc có hơn 20.000 dòng thay đổi. Hãy mở tệp trong một trình soạn thảo để đọc.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Mở</translation>
    </message>
</context>
<context>
    <name>rsc::DiffFileView</name>
    <message>
        <source>Binary file</source>
        <translation>Tệp nhị phân</translation>
    </message>
    <message>
        <source>The file changed, but it isn&apos;t text to compare.</source>
        <translation>Tệp đã thay đổi, nhưng đây không phải văn bản để so sánh.</translation>
    </message>
</context>
<context>
    <name>rsc::DiffOptionsControls</name>
    <message>
        <source>Ignore Whitespace</source>
        <translation>Bỏ qua khoảng trắng</translation>
    </message>
    <message>
        <source>Hide changes that only add or remove spaces. Hunk buttons are off meanwhile: what is shown isn&apos;t exactly what is in the file.</source>
        <translation>Ẩn các thay đổi chỉ thêm hoặc bớt khoảng trắng. Trong lúc đó các nút của khối bị tắt: những gì hiển thị không đúng hẳn với nội dung trong tệp.</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Ngữ cảnh</translation>
    </message>
    <message>
        <source>Unchanged lines shown around each change</source>
        <translation>Số dòng không đổi hiển thị quanh mỗi thay đổi</translation>
    </message>
    <message>
        <source>3 lines</source>
        <translation>3 dòng</translation>
    </message>
    <message>
        <source>10 lines</source>
        <translation>10 dòng</translation>
    </message>
    <message>
        <source>Whole file</source>
        <translation>Cả tệp</translation>
    </message>
</context>
<context>
    <name>rsc::DiffView</name>
    <message>
        <source>Discard the selected lines?</source>
        <translation>Loại bỏ các dòng đã chọn?</translation>
    </message>
    <message>
        <source>Discard this hunk?</source>
        <translation>Loại bỏ khối này?</translation>
    </message>
    <message>
        <source>Their changes in the working copy are lost. This can&apos;t be undone.</source>
        <translation>Các thay đổi của chúng trong bản làm việc sẽ mất. Không thể hoàn tác thao tác này.</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Loại bỏ</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Chưa chọn tệp nào</translation>
    </message>
    <message>
        <source>Select a file to see its changes.</source>
        <translation>Hãy chọn một tệp để xem các thay đổi của nó.</translation>
    </message>
    <message>
        <source>%1 files selected</source>
        <translation>Đã chọn %1 tệp</translation>
    </message>
    <message>
        <source>Conflicted file</source>
        <translation>Tệp bị xung đột</translation>
    </message>
    <message>
        <source>Resolve it in an editor, then mark it as resolved.</source>
        <translation>Hãy giải quyết xung đột trong một trình soạn thảo, rồi đánh dấu tệp là đã giải quyết.</translation>
    </message>
    <message>
        <source>Resolve it in an editor or Sourcetree, then mark it as resolved.</source>
        <translation>Hãy giải quyết xung đột trong một trình soạn thảo hoặc Sourcetree, rồi đánh dấu tệp là đã giải quyết.</translation>
    </message>
    <message>
        <source>No changes left</source>
        <translation>Không còn thay đổi nào</translation>
    </message>
    <message>
        <source>The change was undone meanwhile.</source>
        <translation>Thay đổi đã được hoàn tác trong lúc đó.</translation>
    </message>
</context>
<context>
    <name>rsc::StatusLetter</name>
    <message>
        <source>Unchanged</source>
        <translation>Không thay đổi</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Đã sửa</translation>
    </message>
    <message>
        <source>Type changed</source>
        <translation>Đã đổi kiểu</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Đã thêm</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Đã xóa</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Đã đổi tên</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Đã sao chép</translation>
    </message>
    <message>
        <source>Conflicted</source>
        <translation>Bị xung đột</translation>
    </message>
    <message>
        <source>New, not tracked yet</source>
        <translation>Mới, chưa được theo dõi</translation>
    </message>
</context>
<context>
    <name>rsc::ChangeRow</name>
    <message>
        <source>Conflicted</source>
        <translation>Bị xung đột</translation>
    </message>
    <message>
        <source>Staged</source>
        <translation>Đã vào chỉ mục</translation>
    </message>
    <message>
        <source>Not staged</source>
        <translation>Chưa vào chỉ mục</translation>
    </message>
    <message>
        <source>Mark as Resolved</source>
        <translation>Đánh dấu đã giải quyết</translation>
    </message>
    <message>
        <source>Unstage</source>
        <translation>Bỏ khỏi chỉ mục</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Đưa vào chỉ mục</translation>
    </message>
    <message>
        <source>This file looks like a secret: viz-edav says it must be ignored, never committed.</source>
        <translation>Tệp này trông giống một bí mật: viz-edav cho biết nó phải được bỏ qua, không bao giờ được commit.</translation>
    </message>
</context>
<context>
    <name>rsc::SectionTitle</name>
    <message>
        <source>Conflicts</source>
        <translation>Xung đột</translation>
    </message>
    <message>
        <source>Staged</source>
        <translation>Đã vào chỉ mục</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Thay đổi</translation>
    </message>
    <message>
        <source>Mark All Resolved</source>
        <translation>Đánh dấu tất cả đã giải quyết</translation>
    </message>
    <message>
        <source>Unstage All</source>
        <translation>Bỏ tất cả khỏi chỉ mục</translation>
    </message>
    <message>
        <source>Stage All</source>
        <translation>Đưa tất cả vào chỉ mục</translation>
    </message>
</context>
<context>
    <name>rsc::ChangeListView</name>
    <message>
        <source>Discard changes to “%1”?</source>
        <translation>Loại bỏ thay đổi của “%1”?</translation>
    </message>
    <message>
        <source>Discard changes to %1 files, starting with “%2”?</source>
        <translation>Loại bỏ thay đổi của %1 tệp, bắt đầu với “%2”?</translation>
    </message>
    <message>
        <source>Staged and unstaged changes both go back to the last commit. New files go to the Trash; the rest can&apos;t be undone.</source>
        <translation>Cả thay đổi đã và chưa vào chỉ mục đều trở về commit cuối cùng. Tệp mới được chuyển vào Thùng rác; phần còn lại không thể hoàn tác.</translation>
    </message>
    <message>
        <source>Unstaged changes are thrown away. New files go to the Trash; the rest can&apos;t be undone.</source>
        <translation>Các thay đổi chưa vào chỉ mục sẽ bị bỏ đi. Tệp mới được chuyển vào Thùng rác; phần còn lại không thể hoàn tác.</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Loại bỏ</translation>
    </message>
    <message>
        <source>“%1” still has conflict markers. Mark it as resolved anyway?</source>
        <translation>“%1” vẫn còn dấu xung đột. Vẫn đánh dấu tệp là đã giải quyết?</translation>
    </message>
    <message>
        <source>These files still have conflict markers: %1. Mark them as resolved anyway?</source>
        <translation>Các tệp này vẫn còn dấu xung đột: %1. Vẫn đánh dấu chúng là đã giải quyết?</translation>
    </message>
    <message>
        <source>Marking stages each file as it is now and removes git&apos;s record of the conflict. Nothing brings that record back: unstaging afterwards goes back to the last commit, not to the conflict.</source>
        <translation>Việc đánh dấu đưa từng tệp vào chỉ mục như hiện tại và xóa ghi nhận xung đột của git. Không gì đưa ghi nhận đó trở lại: bỏ khỏi chỉ mục sau đó sẽ trở về commit cuối cùng, không phải về xung đột.</translation>
    </message>
    <message>
        <source>Mark as Resolved</source>
        <translation>Đánh dấu đã giải quyết</translation>
    </message>
    <message>
        <source>Filter files</source>
        <translation>Lọc tệp</translation>
    </message>
    <message>
        <source>No changes</source>
        <translation>Không có thay đổi</translation>
    </message>
    <message>
        <source>The working copy matches the last commit.</source>
        <translation>Bản làm việc khớp với commit cuối cùng.</translation>
    </message>
</context>
<context>
    <name>rsc::InProgressBanner</name>
    <message numerus="yes">
        <source>Conflicted files: %n. Resolve them in an editor, then mark them as resolved.</source>
        <translation>
            <numerusform>Tệp bị xung đột: %n. Hãy giải quyết chúng trong một trình soạn thảo, rồi đánh dấu chúng là đã giải quyết.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Conflicted files: %n. Resolve them in an editor or Sourcetree, then mark them as resolved.</source>
        <translation>
            <numerusform>Tệp bị xung đột: %n. Hãy giải quyết chúng trong một trình soạn thảo hoặc Sourcetree, rồi đánh dấu chúng là đã giải quyết.</numerusform>
        </translation>
    </message>
    <message>
        <source>A merge is in progress</source>
        <translation>Đang trong một lần merge</translation>
    </message>
    <message>
        <source>A rebase is in progress</source>
        <translation>Đang trong một lần rebase</translation>
    </message>
    <message>
        <source>Patches are being applied (git am)</source>
        <translation>Đang áp dụng các bản vá (git am)</translation>
    </message>
    <message>
        <source>A cherry-pick is in progress</source>
        <translation>Đang trong một lần cherry-pick</translation>
    </message>
    <message>
        <source>A revert is in progress</source>
        <translation>Đang trong một lần revert</translation>
    </message>
    <message>
        <source>A bisect is in progress</source>
        <translation>Đang trong một lần bisect</translation>
    </message>
    <message>
        <source>Continue to go on, or abort to go back.</source>
        <translation>Hãy tiếp tục để đi tiếp, hoặc bãi bỏ để quay lại.</translation>
    </message>
    <message>
        <source>Commit to finish it, or abort to go back.</source>
        <translation>Hãy commit để hoàn tất, hoặc bãi bỏ để quay lại.</translation>
    </message>
    <message>
        <source>Abort the merge?</source>
        <translation>Bãi bỏ lần merge?</translation>
    </message>
    <message>
        <source>Abort the rebase?</source>
        <translation>Bãi bỏ lần rebase?</translation>
    </message>
    <message>
        <source>Abort applying the patches?</source>
        <translation>Bãi bỏ việc áp dụng các bản vá?</translation>
    </message>
    <message>
        <source>Abort the cherry-pick?</source>
        <translation>Bãi bỏ lần cherry-pick?</translation>
    </message>
    <message>
        <source>Abort the revert?</source>
        <translation>Bãi bỏ lần revert?</translation>
    </message>
    <message>
        <source>End the bisect?</source>
        <translation>Kết thúc lần bisect?</translation>
    </message>
    <message>
        <source>The repository goes back to the commit it was on before git am started. Patches applied so far and conflict resolutions made so far are lost.</source>
        <translation>Kho quay lại commit mà nó đang ở trước khi git am bắt đầu. Các bản vá đã áp dụng và các xung đột đã giải quyết đến giờ sẽ bị mất.</translation>
    </message>
    <message>
        <source>The repository goes back to how it was before it started. Conflict resolutions made so far are lost.</source>
        <translation>Kho quay lại trạng thái trước khi bắt đầu. Các xung đột đã giải quyết đến giờ sẽ bị mất.</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Bãi bỏ</translation>
    </message>
    <message>
        <source>Open in Sourcetree</source>
        <translation>Mở trong Sourcetree</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Tiếp tục</translation>
    </message>
    <message>
        <source>Abort…</source>
        <translation>Bãi bỏ…</translation>
    </message>
</context>
<context>
    <name>rsc::ChangeListMenu</name>
    <message>
        <source>Mark as Resolved</source>
        <translation>Đánh dấu đã giải quyết</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Đưa vào chỉ mục</translation>
    </message>
    <message>
        <source>Unstage</source>
        <translation>Bỏ khỏi chỉ mục</translation>
    </message>
    <message>
        <source>Discard Changes…</source>
        <translation>Loại bỏ thay đổi…</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Mở</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Sao chép đường dẫn</translation>
    </message>
    <message>
        <source>Show File History</source>
        <translation>Xem lịch sử tệp</translation>
    </message>
    <message>
        <source>Blame</source>
        <translation>Blame</translation>
    </message>
    <message>
        <source>Add to .gitignore</source>
        <translation>Thêm vào .gitignore</translation>
    </message>
</context>
<context>
    <name>rsc::BranchLine</name>
    <message>
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
</context>
<context>
    <name>rsc::SettingsView</name>
    <message>
        <source>From your login shell</source>
        <translation>Từ shell đăng nhập của bạn</translation>
    </message>
    <message>
        <source>Default (login shell unavailable)</source>
        <translation>Mặc định (không dùng được shell đăng nhập)</translation>
    </message>
    <message>
        <source>Looking…</source>
        <translation>Đang tìm…</translation>
    </message>
    <message>
        <source>Nothing there answered `git --version`</source>
        <translation>Không có gì ở đó trả lời `git --version`</translation>
    </message>
    <message>
        <source>git %1</source>
        <translation>git %1</translation>
    </message>
    <message>
        <source>git %1 is too old</source>
        <translation>git %1 đã quá cũ</translation>
    </message>
    <message>
        <source>You&apos;re up to date.</source>
        <translation>Bạn đang dùng phiên bản mới nhất.</translation>
    </message>
    <message>
        <source>Version %1 is available.</source>
        <translation>Đã có phiên bản %1.</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Giao diện</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Chủ đề</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Hệ thống</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Sáng</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Tối</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>Pull</source>
        <translation>Pull</translation>
    </message>
    <message>
        <source>Fast-forward only</source>
        <translation>Chỉ fast-forward</translation>
    </message>
    <message>
        <source>Rebase my commits</source>
        <translation>Rebase các commit của tôi</translation>
    </message>
    <message>
        <source>Fetch automatically</source>
        <translation>Tự động fetch</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Tắt</translation>
    </message>
    <message>
        <source>Every %1 minutes</source>
        <translation>Mỗi %1 phút</translation>
    </message>
    <message>
        <source>Pull never creates a merge commit. With fast-forward only, a branch that has its own new commits is left for you to decide.</source>
        <translation>Pull không bao giờ tạo commit merge. Với chỉ fast-forward, một nhánh có commit mới của riêng nó được để lại cho bạn quyết định.</translation>
    </message>
    <message>
        <source>Git</source>
        <translation>Git</translation>
    </message>
    <message>
        <source>git</source>
        <translation>git</translation>
    </message>
    <message>
        <source>PATH for hooks</source>
        <translation>PATH cho hook</translation>
    </message>
    <message>
        <source>git to use</source>
        <translation>git sẽ dùng</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Kiểm tra</translation>
    </message>
    <message>
        <source>Takes effect the next time the app opens. Leave it empty for /usr/bin/git.</source>
        <translation>Có hiệu lực từ lần mở ứng dụng tiếp theo. Để trống để dùng /usr/bin/git.</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Tự động kiểm tra bản cập nhật</translation>
    </message>
    <message>
        <source>The app has no update server set, so it checks nothing.</source>
        <translation>Ứng dụng chưa được đặt máy chủ cập nhật nên không kiểm tra gì.</translation>
    </message>
    <message>
        <source>The app checks %1 for a new version once a day.</source>
        <translation>Ứng dụng kiểm tra %1 mỗi ngày một lần để tìm phiên bản mới.</translation>
    </message>
    <message>
        <source>Turning this off means updates only happen when you ask for them.</source>
        <translation>Nếu tắt mục này, việc cập nhật chỉ diễn ra khi bạn yêu cầu.</translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation>Mở trang tải về</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Kiểm tra ngay</translation>
    </message>
    <message>
        <source>Sensitive files and secrets</source>
        <translation>Tệp nhạy cảm và bí mật</translation>
    </message>
    <message>
        <source>Added lines</source>
        <translation>Dòng thêm vào</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Tên tệp</translation>
    </message>
    <message>
        <source>Checked on the staged changes at every commit. A finding stops the commit until the files are unstaged or you commit anyway.</source>
        <translation>Được kiểm tra trên các thay đổi đã stage ở mỗi lần commit. Khi phát hiện điều gì, commit sẽ dừng lại cho đến khi các tệp được bỏ stage hoặc bạn vẫn commit.</translation>
    </message>
</context>
<context>
    <name>rsc::AccountsSection</name>
    <message>
        <source>Remove the saved account for %1?</source>
        <translation>Xóa tài khoản đã lưu cho %1?</translation>
    </message>
    <message>
        <source>git in a terminal and other git apps use it too.</source>
        <translation>git trong cửa sổ dòng lệnh và các ứng dụng git khác cũng dùng tài khoản này.</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Tài khoản</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Làm mới</translation>
    </message>
    <message>
        <source>No repository in the list has an HTTPS remote.</source>
        <translation>Không có kho nào trong danh sách có remote HTTPS.</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Đã đăng nhập với tên %1</translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation>Chưa đăng nhập</translation>
    </message>
    <message>
        <source>Sign Out…</source>
        <translation>Đăng xuất…</translation>
    </message>
    <message>
        <source>Sign In…</source>
        <translation>Đăng nhập…</translation>
    </message>
    <message>
        <source>Saved by git&apos;s credential helper and shared with a terminal.</source>
        <translation>Được lưu bởi trình quản lý thông tin đăng nhập của git và dùng chung với cửa sổ dòng lệnh.</translation>
    </message>
    <message>
        <source>SSH remotes use your SSH key and agent.</source>
        <translation>Remote SSH dùng khóa SSH và agent của bạn.</translation>
    </message>
</context>
<context>
    <name>CommitRow</name>
    <message>
        <source>Merge commit</source>
        <translation>Commit hợp nhất</translation>
    </message>
</context>
<context>
    <name>rsc::HistoryView</name>
    <message>
        <source>HEAD</source>
        <translation>HEAD</translation>
    </message>
    <message>
        <source>All Branches</source>
        <translation>Mọi nhánh</translation>
    </message>
    <message>
        <source>Search history</source>
        <translation>Tìm trong lịch sử</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Thông điệp</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Tác giả</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Đường dẫn</translation>
    </message>
    <message>
        <source>Search in</source>
        <translation>Tìm trong</translation>
    </message>
    <message>
        <source>Where to look: commit messages, author names and emails, or a file or folder path</source>
        <translation>Tìm ở đâu: thông điệp commit, tên và email tác giả, hoặc đường dẫn tệp hay thư mục</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Nhánh</translation>
    </message>
    <message>
        <source>Whose history: the current branch&apos;s, every branch&apos;s, or another branch&apos;s</source>
        <translation>Lịch sử của ai: của nhánh hiện tại, của mọi nhánh, hay của một nhánh khác</translation>
    </message>
    <message>
        <source>File History…</source>
        <translation>Lịch sử tệp…</translation>
    </message>
    <message>
        <source>Choose a file to see every commit that changed it</source>
        <translation>Chọn một tệp để xem mọi commit đã thay đổi nó</translation>
    </message>
    <message>
        <source>Show All History</source>
        <translation>Hiện toàn bộ lịch sử</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Tìm</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Lịch sử của %1</translation>
    </message>
    <message>
        <source>No commits changed this file</source>
        <translation>Không có commit nào thay đổi tệp này</translation>
    </message>
    <message>
        <source>It isn&apos;t in the history of this branch yet.</source>
        <translation>Tệp này chưa có trong lịch sử của nhánh này.</translation>
    </message>
    <message>
        <source>No commits yet</source>
        <translation>Chưa có commit nào</translation>
    </message>
    <message>
        <source>The first commit will show up here.</source>
        <translation>Commit đầu tiên sẽ hiện ở đây.</translation>
    </message>
    <message>
        <source>No Results for “%1”</source>
        <translation>Không có kết quả cho “%1”</translation>
    </message>
    <message>
        <source>Check the spelling or try a new search.</source>
        <translation>Hãy kiểm tra chính tả hoặc thử tìm kiếm khác.</translation>
    </message>
    <message>
        <source>Create Branch</source>
        <translation>Tạo nhánh</translation>
    </message>
    <message>
        <source>Created at %1 and switched to. Your changes come along.</source>
        <translation>Nhánh được tạo tại %1 và được chuyển sang. Các thay đổi của bạn đi theo.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Tạo</translation>
    </message>
    <message>
        <source>Create Tag</source>
        <translation>Tạo thẻ</translation>
    </message>
    <message>
        <source>Tags %1. With a message, the tag is annotated.</source>
        <translation>Gắn thẻ %1. Khi có thông điệp, thẻ là thẻ có chú thích.</translation>
    </message>
    <message>
        <source>Message (optional)</source>
        <translation>Thông điệp (không bắt buộc)</translation>
    </message>
    <message>
        <source>You have uncommitted changes</source>
        <translation>Bạn có thay đổi chưa commit</translation>
    </message>
    <message>
        <source>Stash them before checking out %1, or commit them first.</source>
        <translation>Hãy stash chúng trước khi checkout %1, hoặc commit chúng trước.</translation>
    </message>
    <message>
        <source>Stash and Check Out</source>
        <translation>Stash rồi checkout</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>rsc::CommitMenuItems</name>
    <message>
        <source>Copy SHA</source>
        <translation>Sao chép SHA</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>Sao chép thông điệp</translation>
    </message>
    <message>
        <source>Open on GitHub</source>
        <translation>Mở trên GitHub</translation>
    </message>
    <message>
        <source>Use This Message</source>
        <translation>Dùng thông điệp này</translation>
    </message>
    <message>
        <source>Check Out This Commit</source>
        <translation>Check out commit này</translation>
    </message>
    <message>
        <source>Move HEAD to this commit, on no branch</source>
        <translation>Chuyển HEAD đến commit này, không nằm trên nhánh nào</translation>
    </message>
    <message>
        <source>Create Branch Here…</source>
        <translation>Tạo nhánh tại đây…</translation>
    </message>
    <message>
        <source>Create Tag Here…</source>
        <translation>Tạo tag tại đây…</translation>
    </message>
    <message>
        <source>Cherry-pick into “%1”</source>
        <translation>Cherry-pick vào “%1”</translation>
    </message>
    <message>
        <source>Commit this commit&apos;s changes again on the current branch, with its message</source>
        <translation>Commit lại các thay đổi của commit này trên nhánh hiện tại, với thông điệp của nó</translation>
    </message>
    <message>
        <source>Revert Commit</source>
        <translation>Revert commit</translation>
    </message>
    <message>
        <source>Stage the opposite of this commit&apos;s changes, to commit from Working Copy</source>
        <translation>Stage phần ngược lại của các thay đổi trong commit này, để commit từ Bản làm việc</translation>
    </message>
    <message>
        <source>Reset “%1” to Here…</source>
        <translation>Đặt lại “%1” về đây…</translation>
    </message>
    <message>
        <source>Reset HEAD to Here…</source>
        <translation>Đặt lại HEAD về đây…</translation>
    </message>
    <message>
        <source>Finish or abort what is in progress first.</source>
        <translation>Hãy hoàn tất hoặc bãi bỏ thao tác đang diễn ra trước.</translation>
    </message>
    <message>
        <source>Commit or unstage the staged changes first.</source>
        <translation>Hãy commit hoặc bỏ stage các thay đổi đã stage trước.</translation>
    </message>
</context>
<context>
    <name>rsc::CommitFileMenuItems</name>
    <message>
        <source>Show File History</source>
        <translation>Xem lịch sử tệp</translation>
    </message>
    <message>
        <source>Blame</source>
        <translation>Blame</translation>
    </message>
    <message>
        <source>Compare with Working Copy</source>
        <translation>So sánh với Bản làm việc</translation>
    </message>
    <message>
        <source>Open This Version</source>
        <translation>Mở phiên bản này</translation>
    </message>
    <message>
        <source>Save This Version As…</source>
        <translation>Lưu phiên bản này thành…</translation>
    </message>
    <message>
        <source>Restore This Version</source>
        <translation>Khôi phục phiên bản này</translation>
    </message>
    <message>
        <source>Put this version of the file in the working copy, not staged</source>
        <translation>Đặt phiên bản này của tệp vào bản làm việc, không stage</translation>
    </message>
    <message>
        <source>The file has uncommitted changes. Commit, stash or discard them first.</source>
        <translation>Tệp có thay đổi chưa commit. Hãy commit, stash hoặc loại bỏ chúng trước.</translation>
    </message>
    <message>
        <source>Replace “%1” with its version at %2?</source>
        <translation>Thay “%1” bằng phiên bản của nó tại %2?</translation>
    </message>
    <message>
        <source>The file in the working copy is overwritten. It stays unstaged.</source>
        <translation>Tệp trong bản làm việc sẽ bị ghi đè. Tệp vẫn ở trạng thái chưa stage.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Khôi phục</translation>
    </message>
</context>
<context>
    <name>rsc::CommitMeta</name>
    <message>
        <source>Commit</source>
        <translation>Commit</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Tác giả</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Ngày</translation>
    </message>
    <message>
        <source>Parents</source>
        <translation>Commit cha</translation>
    </message>
    <message>
        <source>Refs</source>
        <translation>Tham chiếu</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Thao tác</translation>
    </message>
</context>
<context>
    <name>rsc::CommitDetailView</name>
    <message>
        <source>This merge brought in nothing its first parent didn&apos;t already have.</source>
        <translation>Lần hợp nhất này không mang vào gì mà commit cha đầu tiên chưa có.</translation>
    </message>
    <message>
        <source>This commit changed no files.</source>
        <translation>Commit này không thay đổi tệp nào.</translation>
    </message>
    <message>
        <source>Files %1</source>
        <translation>Tệp %1</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Chưa chọn tệp nào</translation>
    </message>
    <message>
        <source>Select a file to see what this commit changed in it.</source>
        <translation>Chọn một tệp để xem commit này đã thay đổi gì trong đó.</translation>
    </message>
    <message>
        <source>No commit selected</source>
        <translation>Chưa chọn commit nào</translation>
    </message>
    <message>
        <source>Select a commit to see its message and files.</source>
        <translation>Chọn một commit để xem thông điệp và các tệp của nó.</translation>
    </message>
</context>
<context>
    <name>rsc::ResetSheet</name>
    <message>
        <source>Reset “%1” to %2?</source>
        <translation>Đặt lại “%1” về %2?</translation>
    </message>
    <message>
        <source>Reset HEAD to %1?</source>
        <translation>Đặt lại HEAD về %1?</translation>
    </message>
    <message>
        <source>Commits that leave the branch: %1</source>
        <translation>Số commit rời khỏi nhánh: %1</translation>
    </message>
    <message>
        <source>Already pushed: %1. The branch will be behind the remote: Push will be refused, and Pull brings them back.</source>
        <translation>Đã push: %1. Nhánh sẽ đứng sau remote: Push sẽ bị từ chối, và Pull sẽ mang chúng trở lại.</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>Mềm (soft)</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Hỗn hợp (mixed)</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Cứng (hard)</translation>
    </message>
    <message>
        <source>Keep their changes, staged.</source>
        <translation>Giữ các thay đổi của chúng, đã stage.</translation>
    </message>
    <message>
        <source>Keep their changes, not staged.</source>
        <translation>Giữ các thay đổi của chúng, chưa stage.</translation>
    </message>
    <message>
        <source>Discard their changes and every uncommitted change. Uncommitted changes and untracked files are stashed first.</source>
        <translation>Loại bỏ các thay đổi của chúng và mọi thay đổi chưa commit. Các thay đổi chưa commit và tệp chưa theo dõi được stash trước.</translation>
    </message>
    <message>
        <source>Discard the commits and every uncommitted change?</source>
        <translation>Loại bỏ các commit và mọi thay đổi chưa commit?</translation>
    </message>
    <message>
        <source>Uncommitted changes go to a stash first (Branches › Stashes). The commits can still be found with git reflog.</source>
        <translation>Các thay đổi chưa commit được đưa vào stash trước (Nhánh › Stash). Vẫn có thể tìm lại các commit bằng git reflog.</translation>
    </message>
    <message>
        <source>Ignored files are not stashed: an ignored file that this commit tracks is overwritten.</source>
        <translation>Tệp bị bỏ qua không được stash: tệp bị bỏ qua mà commit này theo dõi sẽ bị ghi đè.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Đặt lại</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>rsc::ChangesSheet</name>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>%1: %2 → Working Copy</source>
        <translation>%1: %2 → Bản làm việc</translation>
    </message>
    <message>
        <source>No changes</source>
        <translation>Không có thay đổi</translation>
    </message>
    <message>
        <source>No differences</source>
        <translation>Không có khác biệt</translation>
    </message>
    <message>
        <source>The working copy has this version of the file.</source>
        <translation>Bản làm việc đang có đúng phiên bản này của tệp.</translation>
    </message>
</context>
<context>
    <name>rsc::BlameCanvas</name>
    <message>
        <source>Not committed yet</source>
        <translation>Chưa commit</translation>
    </message>
</context>
<context>
    <name>rsc::BlameSheet</name>
    <message>
        <source>Blame</source>
        <translation>Blame</translation>
    </message>
    <message>
        <source>at %1</source>
        <translation>tại %1</translation>
    </message>
    <message>
        <source>in the working copy</source>
        <translation>trong bản làm việc</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
</context>
<context>
    <name>rsc::BranchRow</name>
    <message>
        <source>upstream deleted</source>
        <translation>upstream đã bị xóa</translation>
    </message>
    <message>
        <source>↑%1</source>
        <translation>↑%1</translation>
    </message>
    <message>
        <source>↓%1</source>
        <translation>↓%1</translation>
    </message>
</context>
<context>
    <name>rsc::BranchesView</name>
    <message>
        <source>New Branch…</source>
        <translation>Nhánh mới…</translation>
    </message>
    <message>
        <source>Create a branch from HEAD and switch to it</source>
        <translation>Tạo một nhánh từ HEAD và chuyển sang nhánh đó</translation>
    </message>
    <message>
        <source>Stash Changes…</source>
        <translation>Cất thay đổi…</translation>
    </message>
    <message>
        <source>Put every change, untracked files too, aside in a stash</source>
        <translation>Cất mọi thay đổi, kể cả tệp chưa theo dõi, vào một stash</translation>
    </message>
    <message>
        <source>New Tag…</source>
        <translation>Thẻ mới…</translation>
    </message>
    <message>
        <source>Tag the last commit</source>
        <translation>Gắn thẻ cho commit cuối cùng</translation>
    </message>
    <message>
        <source>Push Tags</source>
        <translation>Đẩy các thẻ</translation>
    </message>
    <message>
        <source>Send every tag to origin</source>
        <translation>Gửi mọi thẻ lên origin</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Đang tải</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Cục bộ</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>Stashes</source>
        <translation>Stash</translation>
    </message>
    <message>
        <source>No stashes</source>
        <translation>Không có stash</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Thẻ</translation>
    </message>
    <message>
        <source>No tags</source>
        <translation>Không có thẻ</translation>
    </message>
    <message>
        <source>New Branch</source>
        <translation>Nhánh mới</translation>
    </message>
    <message>
        <source>Created from HEAD and switched to. Your changes come along.</source>
        <translation>Được tạo từ HEAD và chuyển sang ngay. Các thay đổi của bạn đi theo.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Tạo</translation>
    </message>
    <message>
        <source>Stash Changes</source>
        <translation>Cất thay đổi</translation>
    </message>
    <message>
        <source>Every change, untracked files too, is put aside and the working copy goes back to the last commit.</source>
        <translation>Mọi thay đổi, kể cả tệp chưa theo dõi, được cất đi và bản làm việc trở về commit cuối cùng.</translation>
    </message>
    <message>
        <source>Message (optional)</source>
        <translation>Thông điệp (không bắt buộc)</translation>
    </message>
    <message>
        <source>Stash</source>
        <translation>Cất</translation>
    </message>
    <message>
        <source>New Tag</source>
        <translation>Thẻ mới</translation>
    </message>
    <message>
        <source>Tags the last commit. With a message, the tag is annotated.</source>
        <translation>Gắn thẻ cho commit cuối cùng. Có thông điệp thì thẻ là thẻ chú thích.</translation>
    </message>
    <message>
        <source>Rename Branch</source>
        <translation>Đổi tên nhánh</translation>
    </message>
    <message>
        <source>A new name for “%1”. Its upstream stays the same.</source>
        <translation>Tên mới cho “%1”. Upstream của nhánh giữ nguyên.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Đổi tên</translation>
    </message>
    <message>
        <source>You have uncommitted changes</source>
        <translation>Bạn có thay đổi chưa commit</translation>
    </message>
    <message>
        <source>Stash them before switching to “%1”, or commit them first.</source>
        <translation>Hãy cất chúng trước khi chuyển sang “%1”, hoặc commit chúng trước.</translation>
    </message>
    <message>
        <source>Stash and Switch</source>
        <translation>Cất và chuyển</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Delete the branch “%1”?</source>
        <translation>Xóa nhánh “%1”?</translation>
    </message>
    <message>
        <source>Only a branch whose commits are merged elsewhere is deleted; git keeps any other.</source>
        <translation>Chỉ nhánh có các commit đã được hợp nhất ở nơi khác mới bị xóa; git giữ lại mọi nhánh khác.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>Delete the tag “%1”?</source>
        <translation>Xóa thẻ “%1”?</translation>
    </message>
    <message>
        <source>Only here: a tag already pushed stays on the remote.</source>
        <translation>Chỉ ở đây: thẻ đã đẩy lên vẫn còn trên remote.</translation>
    </message>
    <message>
        <source>Drop “%1”?</source>
        <translation>Bỏ “%1”?</translation>
    </message>
    <message>
        <source>The stashed changes are thrown away. This can&apos;t be undone.</source>
        <translation>Các thay đổi đã cất bị vứt bỏ. Không thể hoàn tác.</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Bỏ</translation>
    </message>
    <message>
        <source>Switch to “%1”</source>
        <translation>Chuyển sang “%1”</translation>
    </message>
    <message>
        <source>Show History</source>
        <translation>Xem lịch sử</translation>
    </message>
    <message>
        <source>Merge into “%1”</source>
        <translation>Hợp nhất vào “%1”</translation>
    </message>
    <message>
        <source>Finish or abort what is in progress first.</source>
        <translation>Hãy hoàn tất hoặc bãi bỏ thao tác đang dở trước.</translation>
    </message>
    <message>
        <source>Commit or unstage the staged changes first.</source>
        <translation>Hãy commit hoặc bỏ stage các thay đổi đã stage trước.</translation>
    </message>
    <message>
        <source>A fast-forward when possible; otherwise the merge is staged, to commit from Working Copy</source>
        <translation>Fast-forward khi có thể; nếu không, kết quả hợp nhất được stage để commit từ Bản làm việc</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Đổi tên…</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Xóa…</translation>
    </message>
    <message>
        <source>Show Changes</source>
        <translation>Xem thay đổi</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Áp dụng</translation>
    </message>
    <message>
        <source>Bring the changes back and keep the stash</source>
        <translation>Đưa các thay đổi trở lại và giữ stash</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>Lấy ra</translation>
    </message>
    <message>
        <source>Bring the changes back and drop the stash</source>
        <translation>Đưa các thay đổi trở lại và bỏ stash</translation>
    </message>
    <message>
        <source>Drop…</source>
        <translation>Bỏ…</translation>
    </message>
    <message>
        <source>Push to origin</source>
        <translation>Đẩy lên origin</translation>
    </message>
    <message>
        <source>Copy Name</source>
        <translation>Sao chép tên</translation>
    </message>
</context>
</TS>
